#include "engine/widgets/text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/statics.h"
#include "engine/render/sprite.h"

namespace engine {

namespace {

// Glyph coverage at a point between pixel centres (0 outside the image).
float Coverage(const TextImage& glyphs, float x, float y) {
  // Bilinear: x = 2.25 takes three quarters of column 2 and one quarter of column 3. Neighbours
  // outside the image count as 0, so edges fade out instead of reading past the buffer.
  float fx = std::floor(x), fy = std::floor(y);
  int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  auto at = [&](int px, int py) -> float {
    if (px < 0 || py < 0 || px >= glyphs.width || py >= glyphs.height) return 0;
    return glyphs.rgba[(static_cast<size_t>(py) * glyphs.width + px) * 4 + 3] / 255.0f;
  };
  return (at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx) * (1 - ty) +
         (at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx) * ty;
}

// Straight-alpha "over": `top` (colour, coverage) laid on `under`.
void Over(float& r, float& g, float& b, float& a, const engine::Color& top, float topAlpha) {
  float out = topAlpha + a * (1 - topAlpha);
  // Both layers are fully transparent here; going on would divide 0 by 0.
  if (out <= 0) return;
  // Dividing by the combined alpha keeps the colour straight rather than premultiplied.
  // Half-opaque on half-opaque gives out = 0.75, with weights 2/3 for the top and 1/3 for what
  // lies under it.
  float keep = a * (1 - topAlpha) / out, put = topAlpha / out;
  r = top.r * put + r * keep;
  g = top.g * put + g * keep;
  b = top.b * put + b * keep;
  a = out;
}

}  // namespace

TextImage Text::BakeEffects(const TextImage& glyphs, float outlinePixels, engine::Color outline,
                            Vec2 shadowPixels, engine::Color shadow, engine::Color fill, TextPadding& pad) {
  // The shadow is the glyphs moved by its offset; the outline is the glyphs moved by its width in eight
  // directions, each laid over the last; then the glyphs. All three in one picture, so a label draws once.
  const int reach = static_cast<int>(std::ceil(outlinePixels));
  const int sx = static_cast<int>(std::lround(shadowPixels.x)),
            sy = static_cast<int>(std::lround(shadowPixels.y));
  pad = {std::max(reach, -sx), std::max(reach, sx), std::max(reach, -sy), std::max(reach, sy)};
  TextImage out;
  out.width = glyphs.width + pad.left + pad.right;
  out.height = glyphs.height + pad.top + pad.bottom;
  out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  const Vec2 kDirections[8] = {{1, 0},
                               {-1, 0},
                               {0, 1},
                               {0, -1},
                               {0.7071f, 0.7071f},
                               {-0.7071f, 0.7071f},
                               {0.7071f, -0.7071f},
                               {-0.7071f, -0.7071f}};
  auto toByte = [](float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
  // Most of a label's picture lies away from every glyph, where each sample reads only empty texels and the
  // pixel stays clear: a count of the inked texels in every box (a summed-area table) finds those pixels
  // without sampling them, for the same picture at a fraction of the work.
  const int w = glyphs.width, h = glyphs.height;
  const size_t stride = static_cast<size_t>(w) + 1;
  std::vector<int> inked(stride * (static_cast<size_t>(h) + 1), 0);  // at (x, y): the inked texels above-left
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t at = (y + 1) * stride + x + 1;
      inked[at] = (glyphs.rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] != 0) + inked[at - stride] +
                  inked[at - 1] - inked[at - stride - 1];
    }
  // Whether any texel in columns x0..x1 and rows y0..y1 (inclusive, cut to the glyphs) has ink.
  auto anyInk = [&](int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w - 1), y1 = std::min(y1, h - 1);
    if (x0 > x1 || y0 > y1) return false;
    auto at = [&](int x, int y) { return inked[static_cast<size_t>(y) * stride + x]; };
    return at(x1 + 1, y1 + 1) - at(x0, y1 + 1) - at(x1 + 1, y0) + at(x0, y0) > 0;
  };
  // The texels a pixel's samples read: its own and the next (fill), within the outline's width and one more
  // either way (the outline's samples fall between texels), and the shadow's offset ones.
  const int around = outline.a > 0 && outlinePixels > 0 ? reach + 2 : 1;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const int ix = x - pad.left, iy = y - pad.top;
      if (!anyInk(ix - around, iy - around, ix + around, iy + around) &&
          !(shadow.a > 0 && anyInk(ix - sx, iy - sy, ix - sx + 1, iy - sy + 1)))
        continue;
      float gx = static_cast<float>(ix), gy = static_cast<float>(iy);
      float r = 0, g = 0, b = 0, a = 0;
      if (shadow.a > 0) Over(r, g, b, a, shadow, shadow.a * Coverage(glyphs, gx - sx, gy - sy));
      if (outline.a > 0 && outlinePixels > 0)
        for (Vec2 d : kDirections)
          Over(r, g, b, a, outline,
               outline.a * Coverage(glyphs, gx - d.x * outlinePixels, gy + d.y * outlinePixels));
      Over(r, g, b, a, fill, fill.a * Coverage(glyphs, gx, gy));
      uint8_t* p = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
      p[0] = toByte(r), p[1] = toByte(g), p[2] = toByte(b), p[3] = toByte(a);
    }
  return out;
}

TextAlign Text::HorizontalAlign() const {
  // Relies on TextAnchor listing its values row by row, left to right. MiddleRight is 5: 5 % 3 = 2
  // is the right column, and 5 / 3 = 1 in VerticalAlign is the middle row. Reordering the enum
  // would break both.
  switch (static_cast<int>(alignment) % 3) {
    case 1:
      return TextAlign::Center;
    case 2:
      return TextAlign::Right;
    default:
      return TextAlign::Left;
  }
}

float Text::VerticalAlign() const {
  int row = static_cast<int>(alignment) / 3;
  return row == 0 ? 1.0f : row == 1 ? 0.5f : 0.0f;
}

float Text::CanvasScale() const {
  // Canvases that are not roots are passed over on the way up; without a root canvas, one unit
  // counts as one pixel.
  for (const SceneObject* o = &Object(); o; o = o->Parent())
    if (const Canvas* c = o->Get<Canvas>(); c && c->IsRoot()) return c->ScaleFactor();
  return 1;
}

namespace {

// Lines of a text with line breaks but no wrapping.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0;;) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

void Text::Key(std::string tableKey, TextArgs args) {
  key = std::move(tableKey);
  _args = std::move(args);
  _revision = ~uint64_t{0};
  Refresh();
}

void Text::Refresh() {
  if (key.empty() || _revision == Localization::Revision()) return;
  text = Localization::Text(key, _args);
  _revision = Localization::Revision();
}

void Text::OnCreate() { Refresh(); }

const std::string& Text::Shown() const {
  if (key.empty() || _revision == Localization::Revision()) return text;
  // A template's prototype is never created: what it would show is resolved here for laying it out ahead.
  if (_shownRevision != Localization::Revision() || _shownKey != key) {
    _shown = Localization::Text(key, _args);
    _shownKey = key;
    _shownRevision = Localization::Revision();
  }
  return _shown;
}

bool Text::FitsAt(int px, Vec2 size, float s) const {
  const float width = size.x * s, height = size.y * s;
  const int lineSkip = FontLibrary::LineHeight(px, bold);
  int lines = 0;
  float widest = 0;
  if (wrap) {
    const int wrapWidth = std::max(1, static_cast<int>(std::floor(width)));
    TextImage image = FontLibrary::Render(Shown(), px, bold, wrapWidth, HorizontalAlign());
    widest = static_cast<float>(image.width);
    lines =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(image.height) / std::max(1, lineSkip))));
  } else {
    for (std::string_view line : Lines(Shown())) {
      widest = std::max(widest, static_cast<float>(FontLibrary::LineWidth(line, px, bold)));
      ++lines;
    }
  }
  // The em box, not the line's leading, has to fit: the font's ascent and descent leave room glyphs rarely
  // use.
  const float needed = static_cast<float>((lines - 1) * lineSkip + px);
  // A line keeps a quarter em clear at each end, so a label that fills a button does not touch its rim;
  // wrapped text sits in panels that keep their own margins.
  const float margin = wrap ? 0.0f : 0.5f * static_cast<float>(px);
  return widest <= width - margin + 1 && needed <= height + 1;
}

int Text::FittedPixelSize(Vec2 size, float s, bool* fits) const {
  const int face = FontLibrary::Face();
  const int full = static_cast<int>(std::lround(fontSize * s));
  const std::string& text = Shown();
  if (text.empty() || full <= 0) {
    if (fits) *fits = true;
    return full;
  }
  FitMemo& m = _fit;
  if (!(m.text == text && m.size.x == size.x && m.size.y == size.y && m.scale == s &&
        m.fontSize == fontSize && m.minScale == minFontScale && m.face == face && m.bold == bold &&
        m.wrap == wrap)) {
    m = {text, size, s, fontSize, minFontScale, face, bold, wrap, full, true};
    if (minFontScale < 1 && size.x > 0 && size.y > 0 && FontLibrary::Opens(full, bold) &&
        !FitsAt(full, size, s)) {
      // Steps of about 4 % down to the floor: a label ends as large as still fits.
      const int floor = std::max(1, static_cast<int>(std::ceil(full * std::clamp(minFontScale, 0.0f, 1.0f))));
      int px = full;
      m.fits = false;
      while (px > floor) {
        px = std::max(floor, std::min(px - 1, static_cast<int>(px * 0.96f)));
        if (FitsAt(px, size, s)) {
          m.fits = true;
          break;
        }
      }
      m.pixelSize = px;
    }
  }
  if (fits) *fits = m.fits;
  return m.pixelSize;
}

Text::Layout Text::LayoutIn(Vec2 size, float canvasScale) const {
  Layout layout;
  layout.pixelSize = FittedPixelSize(size, canvasScale, &layout.fits);
  if (layout.pixelSize > 0)
    layout.missingGlyphs = FontLibrary::MissingGlyphs(Shown(), layout.pixelSize, bold);
  return layout;
}

Vec2 Text::PreferredSize() const {
  float s = CanvasScale();
  int px = std::max(1, static_cast<int>(std::lround(fontSize * s)));
  return Vec2{static_cast<float>(FontLibrary::LineWidth(Shown(), px, bold)),
              static_cast<float>(FontLibrary::LineHeight(px, bold))} /
         s;
}

float Text::CaretX(const engine::Rect& rect, size_t index) const {
  float s = CanvasScale();
  int px = std::max(1, static_cast<int>(std::lround(fontSize * s)));
  float full = static_cast<float>(FontLibrary::LineWidth(text, px, bold)) / s;
  // The prefix is measured by itself; an index past the end measures the whole text, but one
  // inside a multi-byte character would cut it.
  float prefix =
      static_cast<float>(FontLibrary::LineWidth(std::string_view(text).substr(0, index), px, bold)) / s;
  float start = HorizontalAlign() == TextAlign::Center  ? (rect.width - full) * 0.5f
                : HorizontalAlign() == TextAlign::Right ? rect.width - full
                                                        : 0.0f;
  return start + prefix;
}

struct Text::Prepared {
  struct Entry {
    Look look;
    TextImage image;
    TextPadding pad;
  };
  std::vector<Entry> entries;  // oldest first
};

namespace {

// Prepared pictures kept at most: enough for a popup's labels in both of its variants; a look never drawn
// (the window resized before the popup opened) gives way to newer ones.
constexpr size_t kPreparedLimit = 24;

}  // namespace

Text::Look Text::LookIn(const UiFrame& frame, float s) const {
  Look look;
  const std::string& shown = Shown();
  if (shown.empty()) return look;
  const int px = FittedPixelSize({frame.rect.width, frame.rect.height}, s);
  if (px <= 0) return look;
  look.text = shown;
  look.pixelSize = px;
  look.face = FontLibrary::Face();
  look.wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(frame.rect.width * s))) : 0;
  look.bold = bold;
  look.align = HorizontalAlign();
  if (outlineWidth > 0 || shadowOffset.x != 0 || shadowOffset.y != 0) {
    look.outlinePixels = std::max(0.0f, outlineWidth * s);
    look.shadowPixels = {shadowOffset.x * s, -shadowOffset.y * s};
    look.fill = {color.r, color.g, color.b, 1};  // its alpha, with the tint's, is applied when drawing
    look.outline = look.outlinePixels > 0 ? outlineColor : engine::Color{0, 0, 0, 0};
    look.shadow =
        look.shadowPixels.x != 0 || look.shadowPixels.y != 0 ? shadowColor : engine::Color{0, 0, 0, 0};
  }
  return look;
}

TextImage Text::Render(const Look& look, TextPadding& pad) {
  TextImage image =
      FontLibrary::Render(look.text, look.pixelSize, look.bold, look.wrapWidth, look.align, look.face);
  pad = {};
  if (Baked(look) && image.width > 0)
    image =
        BakeEffects(image, look.outlinePixels, look.outline, look.shadowPixels, look.shadow, look.fill, pad);
  return image;
}

bool Text::Prepare(const UiFrame& frame, float canvasScale) const {
  Look look = LookIn(frame, canvasScale);
  if (look.pixelSize <= 0) return false;
  if (_cache.texture && _cache.look == look) return false;
  auto& entries = Statics<Prepared>().entries;
  for (const Prepared::Entry& e : entries)
    if (e.look == look) return false;
  Prepared::Entry entry;
  entry.image = Render(look, entry.pad);
  entry.look = std::move(look);
  if (entries.size() >= kPreparedLimit) entries.erase(entries.begin());
  entries.push_back(std::move(entry));
  return true;
}

bool Text::Fingerprint(LookHasher& h, const UiFrame& frame, float canvasScale) const {
  const Look look = LookIn(frame, canvasScale);
  h.Add(text.size()).Bytes(text.data(), text.size());
  h.Add(look.text.size()).Bytes(look.text.data(), look.text.size());
  h.Add(look.pixelSize).Add(look.wrapWidth).Add(look.face).Add(look.bold).Add(look.align);
  h.Add(look.outlinePixels).Add(look.shadowPixels).Add(look.fill).Add(look.outline).Add(look.shadow);
  h.Add(alignment).Add(DrawColor());
  return true;
}

void Text::DrawUi(const UiDrawContext& context, const UiFrame& frame) {
  Refresh();
  engine::Color c = DrawColor();
  c.a *= context.alpha;
  if (text.empty() || c.a <= 0) return;
  float s = context.canvasScale;
  Look look = LookIn(frame, s);
  const int px = look.pixelSize;
  const TextAlign align = look.align;
  if (px <= 0) return;
  // Nobody sees these pixels: opening the font is all that can fail.
  if (!context.device.Draws()) return void(FontLibrary::Opens(px, bold));

  const bool baked = Baked(look);
  if (_cache.device != &context.device || !(_cache.look == look)) {
    TextImage image;
    auto& prepared = Statics<Prepared>().entries;
    auto ready = std::find_if(prepared.begin(), prepared.end(),
                              [&](const Prepared::Entry& e) { return e.look == look; });
    if (ready != prepared.end()) {
      image = std::move(ready->image);
      _cache.pad = ready->pad;
      prepared.erase(ready);
    } else {
      image = Render(look, _cache.pad);
    }
    _cache.texture = image.width > 0
                         ? context.device.CreateTexture(image.width, image.height, image.rgba.data())
                         : nullptr;
    _cache.device = &context.device;
    _cache.look = std::move(look);
  }
  const Texture* texture = _cache.texture.get();
  if (!texture) return;

  // Place the glyph block in the rectangle in canvas units; the wrapped lines are already aligned inside it.
  // A baked picture reaches past the glyphs by its padding.
  const Rect& r = frame.rect;
  float w = static_cast<float>(texture->Width()) / s, h = static_cast<float>(texture->Height()) / s;
  const TextPadding& pad = _cache.pad;
  float glyphW = w - static_cast<float>(pad.left + pad.right) / s;
  float glyphH = h - static_cast<float>(pad.top + pad.bottom) / s;
  float x = align == TextAlign::Center  ? r.x + (r.width - glyphW) * 0.5f
            : align == TextAlign::Right ? r.x + r.width - glyphW
                                        : r.x;
  float y = r.y + (r.height - glyphH) * VerticalAlign();
  x -= static_cast<float>(pad.left) / s;
  y -= static_cast<float>(pad.bottom) / s;

  Vec2 bl = frame.toScreen.Apply({x, y});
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
    corners[1] = context.ToDevice(frame.toScreen.Apply({x + w, y}));
    corners[2] = context.ToDevice(frame.toScreen.Apply({x + w, y + h}));
    corners[3] = context.ToDevice(frame.toScreen.Apply({x, y + h}));
  }
  if (baked) {
    engine::Color tint = Tint();
    DrawQuad(context.device, texture, corners, {tint.r, tint.g, tint.b, tint.a * color.a * context.alpha});
  } else {
    DrawQuad(context.device, texture, corners, c);
  }
}

void Text::Describe(Fields& f) {
  Graphic::Describe(f);
  f("text", &Text::text);
  f("key", &Text::key);
  f("fontSize", &Text::fontSize);
  f("minFontScale", &Text::minFontScale);
  f("bold", &Text::bold);
  f("alignment", &Text::alignment);
  f("wrap", &Text::wrap);
  f("outlineWidth", &Text::outlineWidth);
  f("outlineColor", &Text::outlineColor);
  f("shadowOffset", &Text::shadowOffset);
  f("shadowColor", &Text::shadowColor);
}

}  // namespace engine
