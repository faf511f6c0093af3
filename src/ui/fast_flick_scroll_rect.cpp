/*
 * Records the pointer movement of each drag event and, when a short enough drag ends, replaces the
 * scroll velocity with the scaled sum. The base class handles each event first, so the velocity
 * set here at the end is the one that stands.
 */
#include "ui/fast_flick_scroll_rect.h"

#include <cmath>

namespace velmora {

namespace {

// An axis the pointer did not move along contributes nothing, however the event rounded it.
bool NearZero(float value) { return std::fabs(value) < 1e-6f; }

}  // namespace

void FastFlickScrollRect::Describe(engine::Fields& f) {
  ScrollView::Describe(f);
  f("fastFlickThreshold", &FastFlickScrollRect::fastFlickThreshold);
  f("fastFlickSpeed", &FastFlickScrollRect::fastFlickSpeed);
}

void FastFlickScrollRect::OnBeginDrag(const engine::PointerEventData& eventData) {
  ScrollView::OnBeginDrag(eventData);
  deltaStack.clear();
  flickFrame = 0;
}

void FastFlickScrollRect::OnDrag(const engine::PointerEventData& eventData) {
  ScrollView::OnDrag(eventData);
  deltaStack.push_back(eventData.delta);
  ++flickFrame;
}

void FastFlickScrollRect::OnEndDrag(const engine::PointerEventData& eventData) {
  ScrollView::OnEndDrag(eventData);
  // With the default threshold of 4, drags of 1 to 3 events are flicks.
  if (!inertia || flickFrame == 0 || flickFrame >= fastFlickThreshold) return;

  // The ending event's movement counts too: x deltas of 10 and 20, then 5 here, sum to 35, and at
  // speed 55 give 1925.
  deltaStack.push_back(eventData.delta);
  engine::Vec2 sum{};
  while (!deltaStack.empty()) {
    engine::Vec2 delta = deltaStack.back();
    deltaStack.pop_back();
    if (!NearZero(delta.x)) sum.x += delta.x;
    if (!NearZero(delta.y)) sum.y += delta.y;
  }
  velocity = {horizontal ? sum.x * fastFlickSpeed : 0, vertical ? sum.y * fastFlickSpeed : 0};
}

}  // namespace velmora
