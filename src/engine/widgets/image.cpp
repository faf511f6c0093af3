/*
 * Turns an Image's fields into textured quads. DrawUi works out the colour, asks the sprite for a
 * texture at the size PictureSize gives, and emits one quad, or up to nine for a sliced border.
 * Rectangles stay in the frame's own units until DrawPiece maps their corners to the device.
 * DrawUi and PictureSize share Fitted, so a picture prepared ahead has the size that is later
 * drawn.
 */
#include "engine/widgets/image.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// How many device pixels one canvas unit covers along each axis of `m`.
Vec2 PixelScale(const UiMatrix& m) { return {std::hypot(m.a, m.b), std::hypot(m.c, m.d)}; }

}  // namespace

// The corners run bottom-left, bottom-right, top-right, top-left, which is not the order
// UiFrame::Corners uses.
void Image::DrawPiece(const UiDrawContext& context, const UiFrame& frame, const Texture* texture, Rect local,
                      Rect uv, engine::Color color) const {
  // Zero borders and a fill of 0 produce empty pieces, which end here.
  if (local.width <= 0 || local.height <= 0) return;
  Vec2 corners[4] = {context.ToDevice(frame.toScreen.Apply({local.x, local.y})),
                     context.ToDevice(frame.toScreen.Apply({local.x + local.width, local.y})),
                     context.ToDevice(frame.toScreen.Apply({local.x + local.width, local.y + local.height})),
                     context.ToDevice(frame.toScreen.Apply({local.x, local.y + local.height}))};
  DrawQuad(context.device, texture, corners, color, uv);
}

bool Image::Fingerprint(LookHasher& h, const UiFrame& frame, float canvasScale) const {
  (void)frame, (void)canvasScale;
  // DrawColor covers both the authored colour and the tint. A new field that DrawUi reads must be
  // added to this digest, or a kept drawing would outlive a change to it.
  h.Add(sprite.get()).Add(sprite ? sprite->Changes() : 0).Add(DrawColor()).Add(type).Add(preserveAspect);
  h.Add(border).Add(pixelsPerUnitMultiplier).Add(fillMethod).Add(fillOrigin).Add(fillAmount);
  return true;
}

void Image::DrawUi(const UiDrawContext& context, const UiFrame& frame) {
  engine::Color c = DrawColor();
  c.a *= context.alpha;
  if (c.a <= 0) return;
  Rect r = frame.rect;
  // Without a sprite the whole rectangle is filled: type, preserveAspect and fillAmount have no
  // effect.
  if (!sprite) {
    DrawPiece(context, frame, nullptr, r, {0, 0, 1, 1}, c);
    return;
  }
  Vec2 natural = sprite->Size();

  if (type == ImageType::Sliced) {
    // The border keeps its size in canvas units; a rectangle too small for it shrinks it evenly.
    float k = 1.0f / std::max(pixelsPerUnitMultiplier, 1e-3f);
    float l = border.left * k, rt = border.right * k, b = border.bottom * k, t = border.top * k;
    // Borders of 30 and 30 in a width of 40 scale by 40/60 to 20 each, leaving an empty middle.
    // Two zero borders fail the test, so they never become a divisor.
    float fx = l + rt > r.width ? r.width / (l + rt) : 1.0f;
    float fy = b + t > r.height ? r.height / (b + t) : 1.0f;
    l *= fx, rt *= fx, b *= fy, t *= fy;
    const Vec2 size = PictureSize(frame);
    const Texture* texture = sprite->TextureFor(context.device, size.x, size.y);
    if (!texture) return;
    float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
    float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    // Texture cuts use the authored border, not the shrunk one, so a squeezed panel still shows
    // its whole border.
    float us[4] = {0, border.left / natural.x, 1 - border.right / natural.x, 1};
    float vs[4] = {1, 1 - border.bottom / natural.y, border.top / natural.y, 0};  // texture v runs downward
    // Row 0 is the bottom. With a 64-pixel-high sprite and a bottom border of 16, it samples v
    // from 0.75 with height 0.25.
    for (int iy = 0; iy < 3; ++iy)
      for (int ix = 0; ix < 3; ++ix)
        DrawPiece(context, frame, texture, {xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]},
                  {us[ix], vs[iy + 1], us[ix + 1] - us[ix], vs[iy] - vs[iy + 1]}, c);
    return;
  }

  // Fitting comes before filling, so the fraction is of the visible picture, not of the space
  // around it.
  r = Fitted(r);
  const Vec2 size = PictureSize(frame);
  const Texture* texture = sprite->TextureFor(context.device, size.x, size.y);
  if (!texture) return;
  Rect uv{0, 0, 1, 1};
  if (type == ImageType::Filled) {
    float amount = math::Clamp01(fillAmount);
    if (fillMethod == FillMethod::Horizontal) {
      float w = r.width * amount;
      // Rectangle and uv are cut alike, so the picture is uncovered rather than squeezed. At width
      // 200, amount 0.25 and origin 1, x moves by 150 and uv.x becomes 0.75.
      if (fillOrigin == 1) r.x += r.width - w, uv.x = 1 - amount;
      r.width = w;
      uv.width = amount;
    } else {
      float h = r.height * amount;
      // Because v runs downward, filling from the bottom is the case that shifts uv.y, and filling
      // from the top leaves it at 0.
      if (fillOrigin == 1)
        r.y += r.height - h;
      else
        uv.y = 1 - amount;
      r.height = h;
      uv.height = amount;
    }
  }
  DrawPiece(context, frame, texture, r, uv, c);
}

Rect Image::Fitted(Rect r) const {
  const Vec2 natural = sprite ? sprite->Size() : Vec2{};
  if (!preserveAspect || natural.x <= 0 || natural.y <= 0) return r;
  // The smaller ratio wins: a 50x50 sprite in a 200x100 rectangle gets fit 2 and becomes 100x100.
  // With a centred pivot, x goes from -100 to -50.
  float fit = std::min(r.width / natural.x, r.height / natural.y);
  Vec2 size = natural * fit;
  // Shrink toward the pivot, as a layout that anchors the picture there expects.
  float px = -r.x / std::max(r.width, 1e-6f), py = -r.y / std::max(r.height, 1e-6f);
  return {r.x + (r.width - size.x) * px, r.y + (r.height - size.y) * py, size.x, size.y};
}

Vec2 Image::PictureSize(const UiFrame& frame) const {
  if (!sprite) return {};
  const Vec2 scale = PixelScale(frame.toScreen);
  if (type == ImageType::Sliced) {
    // Rasterise so that one sprite pixel of the border meets the device pixels it covers.
    const float k = 1.0f / std::max(pixelsPerUnitMultiplier, 1e-3f);
    // The stretched rectangle plays no part: a 64-pixel sprite with multiplier 2 at screen scale 3
    // asks for 96 pixels however wide the panel is.
    return {sprite->Size().x * k * scale.x, sprite->Size().y * k * scale.y};
  }
  const Rect r = Fitted(frame.rect);
  return {r.width * scale.x, r.height * scale.y};
}

void Image::Describe(Fields& f) {
  Graphic::Describe(f);
  f("sprite", &Image::sprite);
  f("type", &Image::type);
  f("preserveAspect", &Image::preserveAspect);
  f("border", &Image::border);
  f("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
  f("fillMethod", &Image::fillMethod);
  f("fillOrigin", &Image::fillOrigin);
  f("fillAmount", &Image::fillAmount);
}

}  // namespace engine
