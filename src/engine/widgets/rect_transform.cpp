/*
 * Resolves UI rectangles into frames, each a rectangle about its pivot plus a matrix to screen
 * pixels, and answers bounds and hit questions from them. Frame climbs through ParentFrameOf until
 * a root canvas or the screen ends the walk, then FrameIn places each rectangle inside its
 * parent's frame on the way back down. Every call repeats that walk, so code that needs several
 * answers should keep the frame.
 */
#include "engine/widgets/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/fields.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/widgets/canvas.h"

namespace engine {

UiMatrix UiMatrix::Inverse() const {
  float det = a * d - b * c;
  // The determinant is a product of scales, so 1e-7 on both axes already counts as degenerate.
  if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 1e30f, 1e30f};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The translation is undone through the inverted axes: with scale 2 and tx 10 it becomes -5, so
  // screen x 10 maps back to 0.
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

bool UiMatrix::IsScaleTranslate(float scale) const {
  constexpr float kEps = 1e-4f;
  return std::fabs(a - scale) < kEps && std::fabs(d - scale) < kEps && std::fabs(b) < kEps &&
         std::fabs(c) < kEps;
}

void UiFrame::Corners(Vec2 out[4]) const {
  out[0] = toScreen.Apply({rect.x, rect.y});
  out[1] = toScreen.Apply({rect.x, rect.y + rect.height});
  out[2] = toScreen.Apply({rect.x + rect.width, rect.y + rect.height});
  out[3] = toScreen.Apply({rect.x + rect.width, rect.y});
}

Rect UiFrame::ScreenBounds() const {
  Vec2 c[4];
  Corners(c);
  // Rotation or mirroring can make any corner the extreme one, so all four are compared.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec2& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool UiFrame::Contains(Vec2 screenPoint) const {
  // Testing in local units makes a rotated rectangle hit by its true shape, not its screen bounds.
  // Edges are inclusive.
  Vec2 p = ScreenToLocal(screenPoint);
  return p.x >= rect.x && p.x <= rect.x + rect.width && p.y >= rect.y && p.y <= rect.y + rect.height;
}

UiFrame RectTransform::FrameIn(const UiFrame& parent) const {
  const Transform& t = GetTransform();
  return FrameIn(parent, t.LocalPosition(), t.LocalRotation(), t.LocalScale());
}

UiFrame RectTransform::FrameIn(const UiFrame& parent, Vec3 localPosition, Quat localRotation,
                               Vec3 localScale) const {
  const engine::Rect& pr = parent.rect;
  Vec2 lo{pr.x + pr.width * anchorMin.x, pr.y + pr.height * anchorMin.y};
  Vec2 hi{pr.x + pr.width * anchorMax.x, pr.y + pr.height * anchorMax.y};
  // With a parent 200 wide, anchors 0 and 1 span 200, and a sizeDelta of -20 gives 180. Equal
  // anchors leave sizeDelta alone as the size.
  Vec2 size = hi - lo + sizeDelta;
  Vec2 place{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
  place += anchoredPosition + localPosition.XY();

  // The transform's rotation and scale, projected onto the screen plane (a half turn about y mirrors).
  Mat4 rs = Mat4::TRS({}, localRotation, localScale);
  // The first two columns of the 3D matrix are the images of the x and y axes; dropping their z
  // flattens the turn.
  UiMatrix local{rs.m[0], rs.m[1], rs.m[4], rs.m[5], place.x, place.y};

  UiFrame frame;
  // The origin sits at the pivot, so rotation and scale act about it.
  frame.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  // The right-hand map applies first: own units to parent units, then to the screen.
  frame.toScreen = parent.toScreen * local;
  return frame;
}

UiFrame RectTransform::ParentFrameOf(const SceneObject* object) {
  // The search includes `object` itself. A null object goes straight to the screen frame, whose
  // matrix stays the identity.
  for (const SceneObject* o = object; o; o = o->Parent()) {
    // A root canvas drives its own object's rectangle, so the canvas wins over a RectTransform there.
    if (const Canvas* canvas = o->Get<Canvas>(); canvas && canvas->IsRoot()) return canvas->Frame();
    if (const RectTransform* rt = o->Get<RectTransform>()) return rt->Frame();
  }
  UiFrame screen;
  screen.rect = {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  return screen;
}

UiFrame RectTransform::Frame() const {
  if (const Canvas* canvas = Object().Get<Canvas>(); canvas && canvas->IsRoot()) return canvas->Frame();
  // The search must start at the parent: starting at this object would find this same
  // RectTransform and recurse without end.
  return FrameIn(ParentFrameOf(Object().Parent()));
}

void RectTransform::Describe(Fields& f) {
  f("anchorMin", &RectTransform::anchorMin);
  f("anchorMax", &RectTransform::anchorMax);
  f("pivot", &RectTransform::pivot);
  f("anchoredPosition", &RectTransform::anchoredPosition);
  f("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace engine
