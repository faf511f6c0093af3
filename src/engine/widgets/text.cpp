#include "engine/widgets/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/sprite.h"

namespace engine {

TextAlign Text::HorizontalAlign() const {
  switch (static_cast<int>(alignment) % 3) {
    case 1: return TextAlign::Center;
    case 2: return TextAlign::Right;
    default: return TextAlign::Left;
  }
}

float Text::VerticalAlign() const {
  int row = static_cast<int>(alignment) / 3;
  return row == 0 ? 1.0f : row == 1 ? 0.5f : 0.0f;
}

float Text::CanvasScale() const {
  for (const SceneObject* o = &Object(); o; o = o->Parent())
    if (const Canvas* c = o->Get<Canvas>(); c && c->IsRoot()) return c->ScaleFactor();
  return 1;
}

Vec2 Text::PreferredSize() const {
  float s = CanvasScale();
  int px = std::max(1, static_cast<int>(std::lround(fontSize * s)));
  return Vec2{static_cast<float>(FontLibrary::LineWidth(text, px, bold)),
              static_cast<float>(FontLibrary::LineHeight(px, bold))} / s;
}

float Text::CaretX(const engine::Rect& rect, size_t index) const {
  float s = CanvasScale();
  int px = std::max(1, static_cast<int>(std::lround(fontSize * s)));
  float full = static_cast<float>(FontLibrary::LineWidth(text, px, bold)) / s;
  float prefix = static_cast<float>(FontLibrary::LineWidth(std::string_view(text).substr(0, index), px, bold)) / s;
  float start = HorizontalAlign() == TextAlign::Center  ? (rect.width - full) * 0.5f
                : HorizontalAlign() == TextAlign::Right ? rect.width - full
                                                        : 0.0f;
  return start + prefix;
}

void Text::DrawUi(const UiDrawContext& context, const UiFrame& frame) {
  engine::Color c = DrawColor();
  c.a *= context.alpha;
  if (text.empty() || c.a <= 0) return;
  float s = context.canvasScale;
  int px = static_cast<int>(std::lround(fontSize * s));
  int wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(frame.rect.width * s))) : 0;
  TextAlign align = HorizontalAlign();
  if (px <= 0) return;
  // Nobody sees these pixels: opening the font is all that can fail.
  if (!context.device.Draws()) return void(FontLibrary::Opens(px, bold));
  if (_cache.device != &context.device || _cache.text != text || _cache.pixelSize != px ||
      _cache.wrapWidth != wrapWidth || _cache.bold != bold || _cache.align != align) {
    TextImage image = FontLibrary::Render(text, px, bold, wrapWidth, align);
    _cache.texture = image.width > 0 ? context.device.CreateTexture(image.width, image.height, image.rgba.data())
                                     : nullptr;
    _cache.device = &context.device;
    _cache.text = text;
    _cache.pixelSize = px;
    _cache.wrapWidth = wrapWidth;
    _cache.bold = bold;
    _cache.align = align;
  }
  const Texture* texture = _cache.texture.get();
  if (!texture) return;

  // Place the block in the rectangle in canvas units; the wrapped lines are already aligned inside it.
  const Rect& r = frame.rect;
  float w = static_cast<float>(texture->Width()) / s, h = static_cast<float>(texture->Height()) / s;
  float x = align == TextAlign::Center ? r.x + (r.width - w) * 0.5f : align == TextAlign::Right ? r.x + r.width - w
                                                                                                : r.x;
  float y = r.y + (r.height - h) * VerticalAlign();

  auto drawAt = [&](Vec2 offset, engine::Color color) {
    Vec2 bl = frame.toScreen.Apply({x + offset.x, y + offset.y});
    Vec2 corners[4];
    if (frame.toScreen.IsScaleTranslate(s)) {
      // Unscaled text lands on whole pixels, or linear filtering blurs every glyph.
      Vec2 tl = context.ToDevice({bl.x, bl.y + h * s});
      tl = {std::round(tl.x), std::round(tl.y)};
      float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
      corners[0] = {tl.x, tl.y + th};
      corners[1] = {tl.x + tw, tl.y + th};
      corners[2] = {tl.x + tw, tl.y};
      corners[3] = tl;
    } else {
      corners[0] = context.ToDevice(bl);
      corners[1] = context.ToDevice(frame.toScreen.Apply({x + offset.x + w, y + offset.y}));
      corners[2] = context.ToDevice(frame.toScreen.Apply({x + offset.x + w, y + offset.y + h}));
      corners[3] = context.ToDevice(frame.toScreen.Apply({x + offset.x, y + offset.y + h}));
    }
    DrawQuad(context.device, texture, corners, color);
  };

  engine::Color tint = Tint();
  tint.a *= context.alpha;
  if (shadowOffset.x != 0 || shadowOffset.y != 0)
    drawAt(shadowOffset, shadowColor * engine::Color{tint.r, tint.g, tint.b, tint.a * color.a});
  if (outlineWidth > 0) {
    engine::Color oc = outlineColor * engine::Color{tint.r, tint.g, tint.b, tint.a * color.a};
    float o = outlineWidth;
    const Vec2 kDirections[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7071f, 0.7071f}, {-0.7071f, 0.7071f},
                                 {0.7071f, -0.7071f}, {-0.7071f, -0.7071f}};
    for (Vec2 d : kDirections) drawAt(d * o, oc);
  }
  drawAt({0, 0}, c);
}

void Text::Describe(Fields& f) {
  Graphic::Describe(f);
  f("text", &Text::text);
  f("fontSize", &Text::fontSize);
  f("bold", &Text::bold);
  f("alignment", &Text::alignment);
  f("wrap", &Text::wrap);
  f("outlineWidth", &Text::outlineWidth);
  f("outlineColor", &Text::outlineColor);
  f("shadowOffset", &Text::shadowOffset);
  f("shadowColor", &Text::shadowColor);
}

}  // namespace engine
