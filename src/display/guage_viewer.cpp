/*
 * Turns a stored fraction into the width or height of a rectangle. The setter and the animation
 * task only write the fraction; OnFrame compares it with the last drawn one and calls ViewUpdate,
 * so several changes between two frames cost one resize. OnCreate settles the full length before
 * the first draw.
 */
#include "display/guage_viewer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace velmora {

void GuageViewer::Describe(engine::Fields& f) {
  f("guageImage", &GuageViewer::guageImage);
  f("mask", &GuageViewer::mask);
  f("guageMaxSize", &GuageViewer::guageMaxSize);
  f("isVertical", &GuageViewer::isVertical);
  f("isMaxCheckOnCreate", &GuageViewer::isMaxCheckOnCreate);
  f("guageMaxNum", &GuageViewer::guageMaxNum);
}

// The mask wins over the image. With neither set the result is null, which both callers test for.
engine::RectTransform* GuageViewer::SizedRect() const {
  if (engine::RectMask* m = mask.Get()) return m->Object().Get<engine::RectTransform>();
  if (engine::Image* image = guageImage.Get()) return image->Object().Get<engine::RectTransform>();
  return nullptr;
}

void GuageViewer::GuagePer(float value) {
  if (value > 1) engine::Log::Error("!! guageper over 100% !!");
  _guageper = value;
}

void GuageViewer::OnCreate() {
  // Measured before the first ViewUpdate, which overwrites the size. Clearing the flag keeps a
  // shrunk bar from being measured as a full one.
  if (isMaxCheckOnCreate) {
    if (engine::RectTransform* rect = SizedRect())
      guageMaxSize = isVertical ? rect->Rect().height : rect->Rect().width;
    isMaxCheckOnCreate = false;
  }
  _prevguagePer = 0;
  ViewUpdate();
}

void GuageViewer::OnFrame() {
  if (_prevguagePer == _guageper) return;
  ViewUpdate();
  // Copied after ViewUpdate so that the clamped value is remembered; otherwise an out-of-range
  // fraction would cause a second redraw.
  _prevguagePer = _guageper;
}

void GuageViewer::ViewUpdate() {
  // With guageMaxSize 200 and a fraction of 1.3, the fraction becomes 1 and the side 200; 0.25
  // gives 50.
  _guageper = engine::math::Clamp01(_guageper);
  engine::RectTransform* rect = SizedRect();
  if (!rect) return;
  engine::Vec2 delta = rect->sizeDelta;
  if (isVertical)
    delta.y = guageMaxSize * _guageper;
  else
    delta.x = guageMaxSize * _guageper;
  rect->sizeDelta = delta;
}

engine::Task GuageViewer::GuageUpAnimationSet(float time, float upPer) {
  // From 0.9 with upPer 0.3 the target is 1, so only 0.1 is spread over the whole duration.
  const float reach = engine::math::Clamp01(_guageper + upPer);
  const float change = reach - _guageper;
  float last = engine::Time::GameTime();
  while ((upPer > 0 && _guageper < reach) || (upPer < 0 && _guageper > reach)) {
    co_await engine::EndOfFrame{};
    float now = engine::Time::GameTime();
    // A zero duration jumps to the target at the first resumption after time has moved on.
    _guageper += time > 0 ? change * (now - last) / time : (now > last ? change : 0.0f);
    // The last step usually overshoots; landing exactly on the target also ends the loop.
    if ((upPer > 0 && _guageper > reach) || (upPer < 0 && _guageper < reach)) _guageper = reach;
    last = now;
  }
}

}  // namespace velmora
