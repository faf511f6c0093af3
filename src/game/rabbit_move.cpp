/*
 * Turns a press, drag and release on a panel into a rabbit launch, while the camera frames the
 * predicted flight. A press saves the camera targets, each drag places the trajectory dots and
 * aims the camera at them, and a release or cancel restores the saved targets. Drag and release
 * act only while _aiming holds, which only an accepted press sets. The handlers just set targets;
 * OnFrame eases the real camera toward them.
 */
#include "game/rabbit_move.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_effects.h"
#include "camera/camera_window.h"
#include "camera/follow_camera.h"
#include "camera/stage_preview.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/game_scene_manager.h"
#include "game/rabbit.h"
#include "game/velmora_config.h"

namespace velmora {

void RabbitMove::Describe(engine::Fields& f) {
  f("rabbit", &RabbitMove::rabbit);
  f("followCamera", &RabbitMove::followCamera);
  f("windowCamera", &RabbitMove::windowCamera);
  f("stagePreview", &RabbitMove::stagePreview);
  f("rectTransform", &RabbitMove::rectTransform);
  f("pullBack", &RabbitMove::pullBack);
  f("targetOrthographicSize", &RabbitMove::targetOrthographicSize);
}

// Drag space has y growing downward, so negating x alone points the force opposite to the pull:
// down and left throws up and right. A pull past the maximum is scaled as a whole, which keeps its
// direction.
engine::Vec2 RabbitMove::LaunchForce(engine::Vec2 d) {
  engine::Vec2 force{-d.x, d.y};
  float len = d.Magnitude();
  if (len > kMaximumForce) force = force * (kMaximumForce / len);
  return force;
}

// The length is that of the whole pull, not its downward part, so a long, nearly sideways drag
// launches as long as it goes down at all.
bool RabbitMove::IsLaunchPull(engine::Vec2 d) { return d.y > 0 && d.Magnitude() >= kMinimumPull; }

RabbitMove::Pull RabbitMove::PullOf(engine::Vec2 down, engine::Vec2 at) {
  const engine::Vec2 d = at - down;
  return {d, LaunchForce(d), IsLaunchPull(d)};
}

// The force acts for one physics step, so it gives a starting speed of force / mass * step; the
// rest is free fall. With force 100, mass 1, a step of 0.02 and gravity -10, the speed is 2, and
// after 0.5 s the offset is 1 - 1.25 = -0.25.
engine::Vec3 RabbitMove::CalcPositionFromForce(float time, float mass, engine::Vec3 startPosition,
                                               engine::Vec3 force, engine::Vec3 gravity) {
  const float step = engine::Time::FixedStep();
  auto axis = [&](float f, float g, float s) {
    return f / mass * step * time + time * time * (g * 0.5f) + s;
  };
  return {axis(force.x, gravity.x, startPosition.x), axis(force.y, gravity.y, startPosition.y),
          axis(force.z, gravity.z, startPosition.z)};
}

// The result is in panel units with y negated: viewport (0.5, 0.25) on an 800 by 600 panel gives
// (400, -150). Moving the finger down therefore raises y, which is what makes d.y positive for a
// launch pull.
engine::Vec2 RabbitMove::ClickPosition() const {
  engine::Vec2 pointer = engine::EventSystem::PointerPosition();  // screen pixels from the bottom-left
  engine::Vec3 viewport = engine::Camera::Main()->ScreenToViewportPoint({pointer.x, pointer.y, 0});
  engine::Rect panel = rectTransform->Rect();
  return {viewport.x * panel.width, -(viewport.y * panel.height)};
}

// Press, drag and release each ask this again, because a pause, a finish or a loss of footing can
// come in the middle of an aim.
bool RabbitMove::InputAccepted() const {
  GameSceneManager* manager = GameSceneManager::Instance();
  return manager && manager->status == StatusEnum::Playing && rabbit &&
         rabbit->status == RabbitStatusEnum::Land && manager->life() > 0;
}

void RabbitMove::OnPointerDown(const engine::PointerEventData&) {
  _canceled = false;
  // Each press starts afresh: a release belongs to the press before it, and one refused (the rabbit still in
  // the air) leaves nothing for its release to launch from.
  _aiming = false;
  // The camera must be back at the start view before the aim reads where it is.
  if (StagePreview* preview = stagePreview.Get()) preview->Skip();
  if (!InputAccepted()) return;
  downP = ClickPosition();
  for (auto& dot : rabbit->orbits)
    if (dot) dot->Object().SetActive(true);
  rabbit->animator->SetTrigger("Crouch");
  // Saved before a drag can move them; OnPointerUp and CancelAim put these values back.
  cameraP = targetCameraPosition;
  orthographicSize = targetOrthographicSize;
  _aiming = true;
  // Rabbit lowers this limit to -50 when a fall begins, so each accepted aim sets it anew from the
  // camera's present height.
  windowCamera->limitY = followCamera->GetTransform().Position().y;
}

void RabbitMove::OnDrag(const engine::PointerEventData&) {
  if (_canceled || !_aiming || !InputAccepted()) return;
  onDrag = true;
  const Pull pull = PullOf(downP, ClickPosition());
  ShowPullBack(pull.drag);

  // The dots must be placed before AimCamera, which frames the flight by the last dot's position.
  PlaceDots(*rabbit, pull.force, pull.launches);
  AimCamera();
}

// Dot i stands where the rabbit would be after (i + 1) * 0.1 s, so the first is already ahead of
// it. Hidden dots are moved too, since AimCamera reads the last one even when the pull is too
// short to launch.
void RabbitMove::PlaceDots(Rabbit& rabbit, engine::Vec2 force, bool visible) {
  engine::Vec3 start = rabbit.GetTransform().Position();
  float mass = rabbit.rigidbody->Mass();
  engine::Vec2 g = engine::PhysicsWorld::Current().Gravity();
  for (size_t i = 0; i < rabbit.orbits.size(); ++i) {
    engine::SpriteRenderer* dot = rabbit.orbits[i].Get();
    if (!dot) continue;
    dot->Object().SetActive(visible);
    dot->GetTransform().Position(CalcPositionFromForce(static_cast<float>(i + 1) * 0.1f, mass, start,
                                                       {force.x, force.y, 0}, {g.x, g.y, 0}));
  }
}

void RabbitMove::ShowPullBack(engine::Vec2 d) {
  engine::RectTransform* note = pullBack.Get();
  if (!note) return;
  const bool show = _aiming && !IsLaunchPull(d) && d.Magnitude() >= kNotePull;
  if (note->Object().ActiveSelf() != show) note->Object().SetActive(show);
  if (!show) return;
  // Drag space counts down the screen (y negated); the note's anchor is the panel's bottom-left, and it sits
  // above the finger, where the finger does not hide it.
  const engine::Vec2 finger = ClickPosition();
  note->anchoredPosition = {finger.x, -finger.y + note->sizeDelta.y * 1.5f};
}

void RabbitMove::AimCamera() {
  if (rabbit->orbits.empty() || !rabbit->orbits.back()) return;
  engine::Vec3 r = rabbit->GetTransform().Position();
  engine::Vec3 l = rabbit->orbits.back()->GetTransform().Position();
  targetCameraPosition = r + (l - r) * 0.5f - engine::Vec3{0, 0, 10};

  // The extra unit leaves half a unit of margin at each end of the span between the rabbit and the
  // last dot.
  float w = std::fabs(r.x - l.x) + 1;
  float h = std::fabs(r.y - l.y) + 1;
  engine::Rect panel = rectTransform->Rect();
  FollowCamera& fc = *followCamera;
  engine::Camera& camera = *fc.camera();
  // s is the view height that holds the whole span. For a box 8 wide and 4 high on a 16:9 panel
  // and camera, the width decides: 8 / (16/9) = 4.5, hence an orthographic size of 2.25.
  float s = panel.height / panel.width < h / w ? h : w / camera.Aspect();

  const float screenW = static_cast<float>(engine::Screen::Width());
  const float screenH = static_cast<float>(engine::Screen::Height());
  targetOrthographicSize = std::max(s * 0.5f, fc.lowerLimitSize);
  // Capped last, so the stage's width wins over lowerLimitSize: limits 16 units apart on a 16:9
  // screen allow a size of at most 4.5.
  targetOrthographicSize =
      std::min(targetOrthographicSize, (fc.limitRight - fc.limitLeft) * screenH / screenW * 0.5f);

  // Each correction is tested against the uncorrected target, as the view is fitted inside the limits.
  const float size = targetOrthographicSize;
  const float halfW = size * screenW / screenH;
  const float x = targetCameraPosition.x, y = targetCameraPosition.y;
  // With x = 9, halfW = 4 and a right limit of 12, the view would end at 13, so the target moves
  // back to 8.
  if (x + halfW > fc.limitRight) targetCameraPosition.x -= x + halfW - fc.limitRight;
  if (x - halfW < fc.limitLeft) targetCameraPosition.x += fc.limitLeft - (x - halfW);
  if (y + size > fc.limitUp) targetCameraPosition.y -= y + size - fc.limitUp;
  if (y - size < fc.limitDown) targetCameraPosition.y += fc.limitDown - (y - size);
}

void RabbitMove::OnPointerUp(const engine::PointerEventData& eventData) {
  if (_canceled || !_aiming || !InputAccepted()) return;
  engine::Vec3 at = rabbit->GetTransform().Position();
  for (auto& dot : rabbit->orbits) {
    if (!dot) continue;
    dot->Object().SetActive(false);
    dot->GetTransform().Position(at);
  }
  targetOrthographicSize = orthographicSize;
  targetCameraPosition = cameraP;
  _aiming = false;
  // _aiming is already false here, so the note is hidden whatever pull is passed.
  ShowPullBack({});

  upP = ClickPosition();
  const Pull pull = PullOf(downP, upP);
  // A press the system took away (focus lost mid-aim) is not a release: it never launches.
  if (eventData.canceled || !pull.launches) {
    rabbit->animator->SetTrigger("Idle");
    return;
  }
  // Launch sets the status to Jump, which makes InputAccepted refuse another aim until the rabbit
  // has landed.
  rabbit->Launch(pull.force);
  PlaySoundEffect("Audio/jump");
  GameSceneManager& manager = *GameSceneManager::Instance();
  // JumpPoint is added, so it must be negative for a launch to cost life. Rabbit::Land tests for
  // an empty life, so the last launch still flies to its landing.
  manager.SetLife(VelmoraConfig::Load()->JumpPoint() + manager.life());
  manager.CountLaunch();
}

void RabbitMove::CancelAim() {
  // Stays set until the next press, so the remaining drags and the release of this one are
  // ignored.
  _canceled = true;
  onDrag = false;
  // Only an aim moved the camera's targets; with none under way (a pause before the first press) they stand,
  // or the camera would zoom to whatever an aim left there last, or to nothing yet.
  if (_aiming) {
    targetOrthographicSize = orthographicSize;
    targetCameraPosition = cameraP;
  }
  _aiming = false;
  ShowPullBack({});
  if (Rabbit* r = rabbit.Get()) {
    for (auto& dot : r->orbits)
      if (dot) dot->Object().SetActive(false);
    if (r->status == RabbitStatusEnum::Land) r->animator->SetTrigger("Idle");
  }
}

// The saved size is scaled along with the target; otherwise ending an aim would restore the zoom
// from before the change.
void RabbitMove::ScaleZoom(float scale) {
  targetOrthographicSize *= scale;
  orthographicSize *= scale;
}

void RabbitMove::OnEndDrag(const engine::PointerEventData&) {
  onDrag = false;
  ShowPullBack({});
}

void RabbitMove::OnFrame() {
  // The share of the remaining distance covered this frame, 8 * frame time: about 0.13 at 60
  // frames a second. The clamp makes frames of 0.125 s or longer arrive exactly instead of
  // overshooting.
  const float k = engine::math::Clamp01(engine::Time::FrameTime() * 0.1f * 80.0f);
  CameraWindow* window = windowCamera.Get();
  if (!window) return;
  if (onDrag) {
    engine::Vec3 goal = targetCameraPosition - window->targetCameraPosition;
    window->offsetPosition += (goal - window->offsetPosition) * k;
  } else {
    // Outside a drag the target follows the window camera's own, so the next press saves a current
    // position, while the offset left by the aim fades to zero.
    targetCameraPosition = window->targetCameraPosition;
    window->offsetPosition += (engine::Vec3{} - window->offsetPosition) * k;
  }
  if (FollowCamera* fc = followCamera.Get()) {
    engine::Camera& camera = *fc->camera();
    float size = camera.OrthographicSize();
    camera.OrthographicSize(size + (targetOrthographicSize - size) * k);
  }
}

}  // namespace velmora
