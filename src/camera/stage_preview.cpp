#include "camera/stage_preview.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "camera/follow_camera.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/item_object.h"
#include "game/rabbit.h"
#include "game/stage_data.h"

namespace velmora {

namespace {

float SmoothStep(float u) {
  u = engine::math::Clamp01(u);
  return u * u * (3 - 2 * u);
}

// Room kept around every sight, so an apple or the rabbit is seen whole and not on the very edge.
constexpr float kMargin = 1.6f;
// The part of the overview's height below its lowest sight.
constexpr float kGround = 0.2f;
// The finish tape and the goal stand on the ground: their pictures reach this far above their origin.
constexpr float kFinishHeight = 4.0f;

// A centre for a view of half extent `half` that keeps the view inside [lo, hi]; the middle when it cannot.
float Fit(float v, float half, float lo, float hi) {
  return lo + half > hi - half ? (lo + hi) * 0.5f : engine::math::Clamp(v, lo + half, hi - half);
}

}  // namespace

void StagePreview::Describe(engine::Fields& f) {
  f("camera2D", &StagePreview::camera2D);
  f("delay", &StagePreview::delay);
  f("zoom", &StagePreview::zoom);
  f("speed", &StagePreview::speed);
  f("hold", &StagePreview::hold);
  f("longest", &StagePreview::longest);
  f("widestZoom", &StagePreview::widestZoom);
}

void StagePreview::Play(const StageData& stage) {
  // A look still running belongs to the stage being replaced: it lets the camera go where it stands, without
  // taking it back to that stage's start view over the placement just made.
  if (_phase == Phase::Moving && camera2D) camera2D->previewDriven = false;
  _phase = Phase::Idle;
  const bool retry = stage.id == _lastStage;
  _lastStage = stage.id;
  if (retry) return;
  Rabbit* rabbit = stage.rabbit.Get();
  if (!rabbit || !camera2D) return;

  _sights.clear();
  const engine::Vec3 start = rabbit->GetTransform().Position();
  _sights.push_back({start.x, start.y});
  if (engine::SceneObject* items = stage.itemRoot.Get())
    for (const ItemObject* item : items->GetAllInChildren<ItemObject>()) {
      const engine::Vec3 p = item->GetTransform().Position();
      _sights.push_back({p.x, p.y});
    }
  engine::SceneObject& root = stage.Object();
  for (const char* name : {"FinishLineTape", "Goal"}) {
    const engine::SceneObject* mark = root.Find(std::string("Finish/") + name);
    if (!mark) mark = root.Find(name);
    if (mark) {
      const engine::Vec3 p = mark->GetTransform().Position();
      _sights.push_back({p.x, p.y});
      _sights.push_back({p.x, p.y + kFinishHeight});
    }
  }
  _phase = Phase::Waiting;
  _time = 0;
  _out = _pan = _back = 0;
}

void StagePreview::Plan() {
  FollowCamera& fc = *camera2D;
  engine::Camera& camera = *fc.camera();
  _home = {fc.GetTransform().Position(), camera.OrthographicSize()};
  const float aspect =
      static_cast<float>(engine::Screen::Width()) / static_cast<float>(std::max(1, engine::Screen::Height()));

  float x0 = _sights.front().x, x1 = x0, y0 = _sights.front().y, y1 = y0;
  for (const engine::Vec2& s : _sights) {
    x0 = std::min(x0, s.x);
    x1 = std::max(x1, s.x);
    y0 = std::min(y0, s.y);
    y1 = std::max(y1, s.y);
  }
  x0 -= kMargin;
  x1 += kMargin;
  y0 -= kMargin;
  y1 += kMargin;

  // Tall enough for every sight at once (one height serves the whole pan) with the ground a quarter of the
  // view, wide enough for the whole stage when the zoom allows it, and never beyond the limits, which every
  // view of play keeps to.
  const float inLimits =
      std::min((fc.limitUp - fc.limitDown) * 0.5f, (fc.limitRight - fc.limitLeft) * 0.5f / aspect);
  const float tall = (y1 - y0) / (2 * (1 - kGround));
  const float all = std::max(tall, (x1 - x0) * 0.5f / aspect);
  float size = std::min(all, _home.size * widestZoom);
  size = std::max({size, tall, _home.size});
  size = std::min(size, std::max(inLimits, _home.size));
  const float halfW = size * aspect;

  // The lowest sight stands a quarter of the way up: the rest of the view is the stage above it, not the
  // earth below.
  const float y = Fit(y0 - 2 * size * kGround + size, size, fc.limitDown, fc.limitUp);
  float first = Fit(x0 + halfW, halfW, fc.limitLeft, fc.limitRight);
  float last = Fit(x1 - halfW, halfW, fc.limitLeft, fc.limitRight);
  if (last < first) first = last = Fit((x0 + x1) * 0.5f, halfW, fc.limitLeft, fc.limitRight);
  _first = {{first, y, _home.at.z}, size};
  _last = {{last, y, _home.at.z}, size};

  _out = zoom;
  _back = zoom;
  _pan = (last - first) / speed;
  // The pan gives way first when the look would run long; the zooms only shrink below it when nothing is
  // left.
  const float spare = longest - delay - hold - _out - _back;
  if (_pan > spare) _pan = std::max(0.0f, spare);
  const float over = delay + _out + _pan + hold + _back - longest;
  if (over > 0) {
    _out = std::max(0.1f, _out - over * 0.5f);
    _back = std::max(0.1f, _back - over * 0.5f);
  }
}

StagePreview::View StagePreview::At(float t) const {
  auto mix = [](const View& a, const View& b, float u) {
    return View{a.at + (b.at - a.at) * u, a.size + (b.size - a.size) * u};
  };
  if (t < _out) return mix(_home, _first, SmoothStep(t / _out));
  t -= _out;
  if (t < _pan) return mix(_first, _last, SmoothStep(t / _pan));
  t -= _pan;
  if (t < hold) return _last;
  t -= hold;
  return mix(_last, _home, SmoothStep(t / _back));
}

void StagePreview::OnFrame() {
  if (_phase == Phase::Idle) return;
  if (!camera2D) {
    _phase = Phase::Idle;
    return;
  }
  // Any press ends the look, also one on a button, before anything else reads where the camera is.
  for (const engine::InputEvent& e : engine::Input::Events())
    if (e.type == engine::InputEvent::Type::PointerDown) {
      Skip();
      return;
    }
  _time += engine::Time::FrameTime();
  if (_phase == Phase::Waiting && _time >= delay) {
    Plan();
    camera2D->previewDriven = true;
    _phase = Phase::Moving;
  }
  if (_phase == Phase::Moving && _time >= delay + _out + _pan + hold + _back) End();
}

// The view is set after every frame hook, so the aiming zoom's easing (which runs in its frame hook) does not
// pull the drawn size toward its own target while the look is shown.
void StagePreview::OnLateFrame() {
  if (_phase == Phase::Moving && camera2D) Apply(At(_time - delay));
}

void StagePreview::Apply(const View& view) {
  camera2D->GetTransform().Position(view.at);
  camera2D->camera()->OrthographicSize(view.size);
}

void StagePreview::Skip() {
  if (_phase == Phase::Moving) End();
  _phase = Phase::Idle;
}

void StagePreview::End() {
  if (_phase == Phase::Moving && camera2D) {
    Apply(_home);
    camera2D->previewDriven = false;
  }
  _phase = Phase::Idle;
}

}  // namespace velmora
