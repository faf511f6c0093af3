/*
 * Scrolls content inside a viewport by rewriting its anchored position. Bounds measures the
 * content in viewport units, and Offset turns that into the correction that would close any gap at
 * the edges. Drag, wheel and the late frame each apply that correction as movementType asks, then
 * write through SetContentPosition. During a drag, OnLateFrame measures velocity from the
 * content's movement; after OnEndDrag the same velocity carries the glide or the spring back.
 */
#include "engine/widgets/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// The rubber band: the further past the edge, the less the content follows the pointer.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result keeps the sign and approaches viewSize without reaching it: 100 past the edge of a
  // 200 view gives about 43.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring toward `target` over about `smoothTime` seconds; `speed` carries between calls.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
  // The floor keeps an elasticity of 0 from dividing by zero.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  // This polynomial stands in for exp(-x). It stays between 0 and 1 however long the frame, so a
  // slow frame cannot make the spring blow up.
  float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Landing beyond the target, seen from the starting side, snaps to it and stops instead of
  // swinging back.
  if ((target - current > 0) == (output > target)) {  // overshot
    output = target;
    speed = dt > 0 ? (output - target) / dt : 0;
  }
  return output;
}

float& Axis(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

RectTransform* ScrollView::Viewport() const {
  if (RectTransform* v = viewport.Get()) return v;
  return Object().Get<RectTransform>();
}

bool ScrollView::Bounds(Rect& view, Rect& contentBounds) const {
  RectTransform* port = Viewport();
  RectTransform* c = content.Get();
  if (!port || !c) return false;
  UiFrame portFrame = port->Frame();
  view = portFrame.rect;
  // The corners go through screen pixels and back, so the content's own scale and rotation are
  // counted in the box.
  UiMatrix toPort = portFrame.toScreen.Inverse();
  Vec2 corners[4];
  c->GetWorldCorners(corners);
  Vec2 lo = toPort.Apply(corners[0]), hi = lo;
  for (const Vec2& p : corners) {
    Vec2 q = toPort.Apply(p);
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
  }
  contentBounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  // Content smaller than the view counts as view-sized, grown about its pivot, so it rests where authored.
  if (contentBounds.width < view.width) {
    // The edge moves before the width is overwritten, since the shift needs the old width.
    contentBounds.x -= (view.width - contentBounds.width) * c->pivot.x;
    contentBounds.width = view.width;
  }
  if (contentBounds.height < view.height) {
    // Content 60 high in a view of 100 with pivot y 1 grows 40 downward, so its top edge stays
    // put.
    contentBounds.y -= (view.height - contentBounds.height) * c->pivot.y;
    contentBounds.height = view.height;
  }
  return true;
}

// Returns the further move needed after `delta` to leave no gap between content and view edges, or
// zero on an axis without one. If a view starts at 0 and the content's left edge would land at 10,
// x is -10. Bounds makes the content at least view-sized, so only one side of an axis can be open
// and the else branches lose nothing.
Vec2 ScrollView::Offset(Vec2 delta) const {
  Vec2 offset;
  Rect view, bounds;
  if (movementType == MovementType::Unrestricted || !Bounds(view, bounds)) return offset;
  Vec2 lo = bounds.Min() + delta, hi = bounds.Max() + delta;
  if (horizontal) {
    if (lo.x > view.x)
      offset.x = view.x - lo.x;
    else if (hi.x < view.x + view.width)
      offset.x = view.x + view.width - hi.x;
  }
  if (vertical) {
    if (hi.y < view.y + view.height)
      offset.y = view.y + view.height - hi.y;
    else if (lo.y > view.y)
      offset.y = view.y - lo.y;
  }
  return offset;
}

Vec2 ScrollView::LocalCursor(Vec2 screen) const {
  RectTransform* port = Viewport();
  return port ? port->ScreenToLocal(screen) : screen;
}

void ScrollView::SetContentPosition(Vec2 position) {
  RectTransform* c = content.Get();
  if (!c) return;
  // A locked axis keeps its present value, so callers may compute both axes freely.
  if (!horizontal) position.x = c->anchoredPosition.x;
  if (!vertical) position.y = c->anchoredPosition.y;
  c->anchoredPosition = position;
}

Vec2 ScrollView::NormalizedPosition() const {
  Rect view, bounds;
  if (!Bounds(view, bounds)) return {};
  // 0 means the left or bottom edges meet, 1 the right or top ones. A view at 0 of size 100 over
  // content at -50 of size 300 gives 50/200 = 0.25. Content no larger than the view has no range
  // to divide by and reports 0 or 1.
  auto axis = [](float viewMin, float viewSize, float min, float size) {
    return size > viewSize ? (viewMin - min) / (size - viewSize) : (viewMin > min ? 1.0f : 0.0f);
  };
  return {axis(view.x, view.width, bounds.x, bounds.width),
          axis(view.y, view.height, bounds.y, bounds.height)};
}

void ScrollView::NormalizedPosition(Vec2 position) {
  Rect view, bounds;
  RectTransform* c = content.Get();
  if (!c || !Bounds(view, bounds)) return;
  Vec2 target = c->anchoredPosition;
  // Reverses the getter: the wanted content edge minus the present one is the distance to move.
  // `position` is not clamped, so values outside 0 to 1 place the content past its edge.
  target.x += (view.x - (bounds.width - view.width) * position.x) - bounds.x;
  target.y += (view.y - (bounds.height - view.height) * position.y) - bounds.y;
  SetContentPosition(target);
  // A glide still running would carry the content away from the requested place.
  velocity = {};
}

void ScrollView::OnInitializePotentialDrag(const PointerEventData&) { velocity = {}; }

void ScrollView::OnBeginDrag(const PointerEventData& eventData) {
  // Without content `_dragging` stays false, and OnDrag then ignores the movement.
  if (!content) return;
  // From the press, not from where the threshold was crossed, so the content stays under the finger.
  _pointerStart = LocalCursor(eventData.pressPosition);
  _contentStart = content->anchoredPosition;
  _dragging = true;
}

void ScrollView::OnDrag(const PointerEventData& eventData) {
  RectTransform* c = content.Get();
  if (!_dragging || !c) return;
  // Measured from the start of the drag rather than the last event, so the rubber band's
  // resistance does not build up from event to event.
  Vec2 position = _contentStart + (LocalCursor(eventData.position) - _pointerStart);
  // Offset expects a move relative to where the content is now, not to where the drag began.
  Vec2 offset = Offset(position - c->anchoredPosition);
  position += offset;
  if (movementType == MovementType::Elastic) {
    // The correction has put the content exactly at the edge; Elastic now gives part of the
    // overshoot back. An offset of -100 in a 200 view ends about 43 past the edge. A nonzero
    // offset implies Bounds succeeded, so its result needs no check here.
    Rect view, bounds;
    Bounds(view, bounds);
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
  }
  SetContentPosition(position);
}

// Velocity is left as it is, for OnLateFrame to glide with.
void ScrollView::OnEndDrag(const PointerEventData&) { _dragging = false; }

void ScrollView::OnScroll(const PointerEventData& eventData) {
  RectTransform* c = content.Get();
  if (!c || _dragging) return;
  // Turning the wheel away from the player shows what lies above (or, across, to the left).
  Vec2 delta{-eventData.scrollDelta.x * scrollSensitivity, -eventData.scrollDelta.y * scrollSensitivity};
  // In a view that scrolls only sideways, an ordinary wheel drives x, and turning it away moves
  // the content right to show what lies left.
  if (!vertical && horizontal && delta.x == 0) delta.x = eventData.scrollDelta.y * scrollSensitivity;
  velocity = {};
  // A wheel never pulls the content past its edges, elastic or not: there is no release to spring back from.
  if (movementType != MovementType::Unrestricted) delta += Offset(delta);
  SetContentPosition(c->anchoredPosition + delta);
}

void ScrollView::OnLateFrame() {
  RectTransform* c = content.Get();
  if (!c) return;
  float dt = Time::UnscaledFrameTime();
  // dt divides the measured movement further down.
  if (dt <= 0) return;
  Vec2 offset = Offset({});
  if (!_dragging && (offset.x != 0 || offset.y != 0 || velocity.x != 0 || velocity.y != 0)) {
    Vec2 position = c->anchoredPosition;
    // The axes are independent: one can spring back while the other still glides.
    for (int axis = 0; axis < 2; ++axis) {
      float& v = Axis(velocity, axis);
      float& p = Axis(position, axis);
      if (movementType == MovementType::Elastic && Axis(offset, axis) != 0) {
        // The target is rebuilt each frame from the remaining gap; only the speed carries over.
        p = SmoothDamp(p, p + Axis(offset, axis), v, elasticity, dt);
        if (std::fabs(v) < 1) v = 0;
      } else if (inertia) {
        // The power makes the slowdown independent of frame rate: a rate of 0.25 leaves half the
        // speed after half a second, and two such frames leave the same 0.25 as one full second.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
    }
    // Applied after the glide step and before the write, so the content never shows past its edge
    // for a frame.
    if (movementType == MovementType::Clamped) position += Offset(position - c->anchoredPosition);
    SetContentPosition(position);
  }
  if (_dragging && inertia) {
    Vec2 measured = (c->anchoredPosition - _previousPosition) / dt;
    // Blending smooths uneven pointer movement: a 0.02 s frame takes 20% of the new value, and one
    // of 0.1 s or longer takes it all. Holding still before release lets the speed die away.
    velocity = Vec2::Lerp(velocity, measured, std::min(1.0f, dt * 10));
  }
  // Kept up outside drags as well, so a new drag's first measurement does not start from an old
  // position.
  _previousPosition = c->anchoredPosition;
}

void ScrollView::Describe(Fields& f) {
  f("content", &ScrollView::content);
  f("viewport", &ScrollView::viewport);
  f("horizontal", &ScrollView::horizontal);
  f("vertical", &ScrollView::vertical);
  f("movementType", &ScrollView::movementType);
  f("elasticity", &ScrollView::elasticity);
  f("inertia", &ScrollView::inertia);
  f("decelerationRate", &ScrollView::decelerationRate);
  f("scrollSensitivity", &ScrollView::scrollSensitivity);
  f("velocity", &ScrollView::velocity);
}

}  // namespace engine
