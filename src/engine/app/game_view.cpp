/*
 * Works out where the game's view sits in the output, moves pointer events into it and paints what
 * is left over. FitGameView shortens at most one side, and DrawViewBars relies on that to tell
 * side bars from those above and below.
 */
#include "engine/app/game_view.h"

#include <cmath>

#include "engine/assets/resources.h"
#include "engine/render/render_device.h"
#include "engine/render/sprite.h"

namespace engine {

Rect FitGameView(int width, int height, const ViewShape& shape) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  Rect view{0, 0, w, h};
  if (width <= 0 || height <= 0) return view;
  // Compared as products so that an output of exactly the limiting shape (540 × 960 for 9:16) keeps every
  // pixel.
  if (shape.widest > 0 && w > h * shape.widest + 0.5f) {
    // With `widest` 0.5625, a 1920 × 1080 output gives 607.5, rounded to a width of 608, and x =
    // 656. The half pixel of slack in the test keeps the rounded width from exceeding the output.
    view.width = std::round(h * shape.widest);
    view.x = std::floor((w - view.width) * 0.5f);
  } else if (shape.narrowest > 0 && w < h * shape.narrowest - 0.5f) {
    view.height = std::round(w / shape.narrowest);
    view.y = std::floor((h - view.height) * 0.5f);
  }
  return view;
}

bool ViewPointer::Map(InputEvent& e, const Rect& view) {
  using Type = InputEvent::Type;
  if (e.type != Type::PointerDown && e.type != Type::PointerMove && e.type != Type::PointerUp &&
      e.type != Type::PointerCancel)
    return true;
  const Vec2 output = e.position;
  e.position = {output.x - view.x, output.y - view.y};
  switch (e.type) {
    case Type::PointerDown:
      // The press is judged once, here; later moves follow the flag, not their position. With the
      // view at x = 656, a press at 600 becomes -56 and is held back.
      _heldBack = !Rect{0, 0, view.width, view.height}.Contains(e.position);
      return !_heldBack;
    case Type::PointerUp:
    case Type::PointerCancel: {
      const bool pass = !_heldBack;
      // Cleared only after `pass` is read, so the release of a held-back press is held back too
      // and the next press starts afresh.
      _heldBack = false;
      return pass;
    }
    default:
      return !_heldBack;
  }
}

void DrawViewBars(RenderDevice& device, const Rect& view, const std::string& backdrop, Color barColor) {
  const int w = device.Width(), h = device.Height();
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // The bars: left and right of the view, or above and below it.
  Rect bars[2] = {{0, 0, view.x, fh}, {view.x + view.width, 0, fw - view.x - view.width, fh}};
  if (view.width >= fw)
    bars[0] = {0, 0, fw, view.y}, bars[1] = {0, view.y + view.height, fw, fh - view.y - view.height};
  if (bars[0].width <= 0 && bars[0].height <= 0) return;

  const Texture* texture = nullptr;
  float offsetX = 0, offsetY = 0;
  if (!backdrop.empty()) {
    if (auto sprite = Resources::TryLoad<Sprite>(backdrop)) {
      // Rasterised once per output size at the covering size, then only the bars' parts are copied, unscaled.
      int tw = w, th = h;
      // Picks the smallest size that covers the output. For 1920 × 1080 and an aspect of 2, the
      // picture is 2160 × 1080 and `offsetX` is 120, so both sides are cropped equally.
      if (sprite->Aspect() > fw / fh)
        tw = static_cast<int>(std::lround(fh * sprite->Aspect()));
      else
        th = static_cast<int>(std::lround(fw / sprite->Aspect()));
      texture = sprite->TextureExact(device, tw, th);
      if (texture) {
        offsetX = std::floor((static_cast<float>(texture->Width()) - fw) * 0.5f);
        offsetY = std::floor((static_cast<float>(texture->Height()) - fh) * 0.5f);
      }
    }
  }
  for (const Rect& bar : bars) {
    // One bar can be empty alone: a view 540 wide in an output of 541 starts at x = 0, leaving one
    // pixel on the right.
    if (bar.width <= 0 || bar.height <= 0) continue;
    if (texture) {
      device.CopyTexture(*texture, {bar.x + offsetX, bar.y + offsetY, bar.width, bar.height}, bar);
    } else {
      // Two triangles that share the diagonal from top left to bottom right; also the fallback
      // when the backdrop gives no texture.
      const Vertex quad[6] = {{{bar.x, bar.y}, barColor, {}},
                              {{bar.x + bar.width, bar.y}, barColor, {}},
                              {{bar.x + bar.width, bar.y + bar.height}, barColor, {}},
                              {{bar.x, bar.y}, barColor, {}},
                              {{bar.x + bar.width, bar.y + bar.height}, barColor, {}},
                              {{bar.x, bar.y + bar.height}, barColor, {}}};
      device.DrawTriangles(nullptr, quad, 6);
    }
  }
}

}  // namespace engine
