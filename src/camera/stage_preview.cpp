/*
 * Runs the preview as a small state machine. Play notes where the finish is and starts waiting,
 * OnFrame counts the delay and calls BeginPan, and BeginPan saves the camera's position and raises
 * previewDriven. Later frames place the camera between _home and _ahead from the elapsed time,
 * until End restores the position and lowers the flag.
 */
#include "camera/stage_preview.h"

#include <algorithm>
#include <cmath>

#include "camera/follow_camera.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "game/rabbit.h"
#include "game/stage_data.h"

namespace velmora {

namespace {
// Eases in and out, with no speed at either end: 0.25 gives about 0.16, 0.5 gives 0.5.
float SmoothStep(float u) {
  u = engine::math::Clamp01(u);
  return u * u * (3 - 2 * u);
}
}  // namespace

void StagePreview::Describe(engine::Fields& f) {
  f("camera2D", &StagePreview::camera2D);
  f("delay", &StagePreview::delay);
  f("speed", &StagePreview::speed);
  f("hold", &StagePreview::hold);
}

void StagePreview::Play(const StageData& stage) {
  // Comes before the early returns, so a pan still running for another stage is ended even when no
  // new one starts.
  Skip();
  if (stage.id == _shownStage) return;
  engine::SceneObject& root = stage.Object();
  engine::SceneObject* tape = root.Find("Finish/FinishLineTape");
  if (!tape) tape = root.Find("FinishLineTape");
  Rabbit* rabbit = stage.rabbit.Get();
  if (!tape || !rabbit || !camera2D) return;
  // Marked only once the tape, rabbit and camera are found, so a call that lacks one can be
  // repeated. A preview skipped while waiting still counts as shown.
  _shownStage = stage.id;
  engine::Vec3 finish = tape->GetTransform().Position();
  _finishX = finish.x;
  _finishRise = finish.y - rabbit->GetTransform().Position().y;
  _phase = Phase::Waiting;
  _time = 0;
}

void StagePreview::BeginPan() {
  FollowCamera& fc = *camera2D;
  engine::Transform& cam = fc.GetTransform();
  _home = cam.Position();
  // The view that shows the finish tape and the goal beyond it, at the height the finish stands above the
  // start, kept inside the stage's limits as every view of play is.
  const float size = fc.orthographicSize();
  const float halfW =
      size * static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
  float x = _finishX + 1.5f;
  float y = _home.y + _finishRise;
  // If the view is larger than the limits, lo exceeds hi and the middle is used: limits of -10 and
  // 10 with a half width of 12 give 2 and -2, so x is 0.
  auto fit = [](float v, float lo, float hi) {
    return lo > hi ? (lo + hi) * 0.5f : engine::math::Clamp(v, lo, hi);
  };
  x = fit(x, fc.limitLeft + halfW, fc.limitRight - halfW);
  y = fit(y, fc.limitDown + size, fc.limitUp - size);
  _ahead = {x, y, _home.z};
  const float distance = (_ahead - _home).Magnitude();
  if (distance < halfW) {  // the finish is already in view: nothing to show
    // The phase is still Waiting here, so End only goes back to Idle and leaves camera and flag
    // untouched.
    End();
    return;
  }
  // A distance of 39 at speed 26 takes 1.5 s out and 0.9 s back. A distance of 13 is raised from
  // 0.5 to 0.6 s, and its way back from 0.36 to 0.5 s.
  _out = engine::math::Clamp(distance / speed, 0.6f, 2.0f);
  _back = std::max(0.5f, _out * 0.6f);
  fc.previewDriven = true;
  _phase = Phase::Panning;
  _time = 0;
}

void StagePreview::OnFrame() {
  if (_phase == Phase::Idle) return;
  if (!camera2D) {
    _phase = Phase::Idle;
    return;
  }
  _time += engine::Time::FrameTime();
  if (_phase == Phase::Waiting) {
    if (_time >= delay) BeginPan();
    return;
  }
  float along;
  if (_time < _out)
    along = SmoothStep(_time / _out);
  else if (_time < _out + hold)
    along = 1;
  else if (_time < _out + hold + _back)
    along = 1 - SmoothStep((_time - _out - hold) / _back);
  else {
    End();
    return;
  }
  camera2D->GetTransform().Position(_home + (_ahead - _home) * along);
}

void StagePreview::Skip() {
  if (_phase == Phase::Panning) End();
  _phase = Phase::Idle;
}

void StagePreview::End() {
  // _home is valid only once a pan has begun, so ending a mere wait must not move the camera.
  if (_phase == Phase::Panning && camera2D) {
    camera2D->GetTransform().Position(_home);
    camera2D->previewDriven = false;
  }
  _phase = Phase::Idle;
}

}  // namespace velmora
