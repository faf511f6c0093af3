/*
 * Converts the safe area from screen pixels to the parent's units, then derives the panel's scale
 * and, from the scaled size, its anchored position. Fit repeats this on creation and in each
 * frame, starting from the saved authored offset and not from its last result, so the panel does
 * not drift.
 */
#include "display/safe_area_fit.h"

#include <algorithm>

#include "display/safe_area.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/widgets/rect_transform.h"

namespace velmora {

void SafeAreaFit::Describe(engine::Fields& f) { f("overhang", &SafeAreaFit::overhang); }

void SafeAreaFit::OnCreate() { Fit(); }

void SafeAreaFit::OnFrame() { Fit(); }

namespace {

// The safe area as fractions of the screen, laid over `parent` (parent units): x0, x1, y0, y1.
bool SafeBounds(const engine::Rect& parent, float& x0, float& x1, float& y0, float& y1) {
  const float sw = static_cast<float>(engine::Screen::Width()),
              sh = static_cast<float>(engine::Screen::Height());
  if (sw <= 0 || sh <= 0) return false;
  const engine::Rect safe = SafeArea::GetSafeArea();
  // With a parent from -200 to 200, a screen 800 wide and a safe area from 80 to 720, x0 is -160
  // and x1 is 160.
  x0 = parent.x + parent.width * (safe.x / sw);
  x1 = parent.x + parent.width * ((safe.x + safe.width) / sw);
  y0 = parent.y + parent.height * (safe.y / sh);
  y1 = parent.y + parent.height * ((safe.y + safe.height) / sh);
  return true;
}

}  // namespace

float SafeAreaFit::Scale(const engine::Rect& parent, engine::Vec2 size, float overhang) {
  float x0, x1, y0, y1;
  if (!SafeBounds(parent, x0, x1, y0, y1)) return 0;
  if (size.x <= 0 || size.y <= 0) return 1;
  // The cap of 1 means a panel is never enlarged. A 300 by 500 panel with overhang 50 in a 320 by
  // 480 area gets 480 / 600 = 0.8.
  return std::max(0.0f, std::min({1.0f, (x1 - x0) / size.x, (y1 - y0) / (size.y + 2 * overhang)}));
}

void SafeAreaFit::Fit() {
  engine::RectTransform* rt = Object().Get<engine::RectTransform>();
  const engine::Rect parent = engine::RectTransform::ParentFrameOf(Object().Parent()).rect;
  float x0, x1, y0, y1;
  if (!rt || !SafeBounds(parent, x0, x1, y0, y1)) return;
  // Must be read before the write to anchoredPosition below, or a fitted position would pass for
  // the authored one.
  if (!_authored) _authored = rt->anchoredPosition;

  // Stretched anchors add their share of the parent: a sizeDelta of -40 with anchors 0 and 1 in a
  // parent 400 wide gives 360.
  const engine::Vec2 size = rt->sizeDelta + engine::Vec2{parent.width * (rt->anchorMax.x - rt->anchorMin.x),
                                                         parent.height * (rt->anchorMax.y - rt->anchorMin.y)};
  const float k = Scale(parent, size, overhang);
  if (k <= 0) return;

  // Where the anchors put the pivot, and where the panel's centre goes: its authored offset, moved with the
  // safe area's centre, then kept inside the area.
  const engine::Vec2 anchor{
      parent.x + parent.width * (rt->anchorMin.x + (rt->anchorMax.x - rt->anchorMin.x) * rt->pivot.x),
      parent.y + parent.height * (rt->anchorMin.y + (rt->anchorMax.y - rt->anchorMin.y) * rt->pivot.y)};
  const engine::Vec2 pivotToCentre{(0.5f - rt->pivot.x) * size.x * k, (0.5f - rt->pivot.y) * size.y * k};
  const engine::Vec2 shift{(x0 + x1) * 0.5f - (parent.x + parent.width * 0.5f),
                           (y0 + y1) * 0.5f - (parent.y + parent.height * 0.5f)};
  engine::Vec2 centre = anchor + *_authored + pivotToCentre + shift;
  // std::clamp needs its upper bound not to be below its lower one; the inner max ensures that
  // when the panel fills the area and rounding tips the two over.
  centre.x =
      std::clamp(centre.x, x0 + size.x * k * 0.5f, std::max(x0 + size.x * k * 0.5f, x1 - size.x * k * 0.5f));
  const float halfHeight = (size.y * 0.5f + overhang) * k;
  centre.y = std::clamp(centre.y, y0 + halfHeight, std::max(y0 + halfHeight, y1 - halfHeight));
  // Takes off again what was added to reach the centre, leaving the pivot's offset from its anchor
  // point.
  rt->anchoredPosition = centre - anchor - pivotToCentre;
  engine::Transform& t = GetTransform();
  engine::Vec3 scale = t.LocalScale();
  if (scale.x != k || scale.y != k) t.LocalScale({k, k, scale.z});
}

}  // namespace velmora
