#include "game/rabbit.h"

#include "analytics/play_data.h"
#include "audio/sound_effects.h"
#include "camera/camera_window.h"
#include "display/particle_player.h"
#include "display/result_popup.h"
#include "display/sound_caption.h"
#include "engine/core/environment.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/game_scene_manager.h"
#include "game/item_object.h"
#include "game/moving_platform.h"
#include "game/spring_pad.h"
#include "game/stage_gate.h"
#include "ui/game_settings.h"
#include "ui/popup_utility.h"

namespace velmora {

void Rabbit::Describe(engine::Fields& f) {
  f("rigidbody", &Rabbit::rigidbody);
  f("animator", &Rabbit::animator);
  f("root", &Rabbit::root);
  f("status", &Rabbit::status);
  f("orbits", &Rabbit::orbits);
}

void Rabbit::OnStart() {
  rigidbody->CenterOfMass({0, -0.5f});
  _lastStand = GetTransform().Position();
  const engine::AnimatorController* controller = animator ? animator->controller.get() : nullptr;
  _walkState = controller ? controller->FindState(kWalkState) : -1;
  // Without its walk the rabbit would stand at the tape for ever: authored data the game cannot run with.
  if (_walkState < 0) {
    const std::string file = controller ? controller->Path() : std::string("the rabbit's animator");
    engine::Statics<engine::Environment>().exitRequest =
        engine::Environment::ExitRequest{1, file + ": no state \"" + kWalkState + "\" for the walk home"};
  }
}

void Rabbit::SetFinish(engine::SceneObject* tape, engine::SceneObject* goal) {
  _finishTape = tape;
  _goal = goal;
}

void Rabbit::OnFixedStep() {
  _stillBeforeStep = !rigidbody->HasPendingForce() && rigidbody->Velocity() == engine::Vec2{};
}

void Rabbit::OnFrame() {
  // A paused game holds the rabbit exactly as it is, mid-flight or not.
  if (GameSceneManager* manager = GameSceneManager::Instance(); manager && manager->IsPaused()) return;
  UpdateStatus();
  KeepInPlay();
}

void Rabbit::UpdateStatus() {
  engine::Vec2 v = rigidbody->Velocity();
  // A launch released on a frame without a physics step has not moved the body yet; the body still shows the
  // velocity of standing (on a slope, a tiny downward one), which must not read as the start of a fall.
  const bool launching = rigidbody->HasPendingForce();
  // A rabbit that touched a slope or a corner while rising can come to rest before it ever moved down. Still
  // through a whole physics step is at rest; an instant of zero velocity (the top of a vertical flight) is
  // not.
  const bool restedRising = _stillBeforeStep && v == engine::Vec2{};
  if (status == RabbitStatusEnum::Jump && !launching && (v.y < 0 || restedRising)) {
    status = RabbitStatusEnum::Fall;
    if (!demonstration) GameSceneManager::Instance()->cameraWindow->limitY = -50;
  }
  if (status == RabbitStatusEnum::Fall && v == engine::Vec2{}) {
    status = RabbitStatusEnum::Land;
    GetTransform().LocalEulerAngles({0, 0, 0});
    animator->SetTrigger("Idle");
    _offGround = 0;
    _springsThisFlight.clear();
    // A platform moves on and a gate may open: a return must not put the rabbit where they were.
    const engine::Collider* ground = _ground.Get();
    const bool fixed = !ground || (!MovingPlatform::Of(*ground) && !StageGate::Of(*ground));
    if (const GameSceneManager* manager = GameSceneManager::Instance();
        fixed && manager &&
        manager->bounds().Contains({GetTransform().Position().x, GetTransform().Position().y}))
      _lastStand = GetTransform().Position();
    // The landing is the one moment an empty life ends the attempt.
    Land();
  }
}

void Rabbit::KeepInPlay() {
  GameSceneManager* manager = GameSceneManager::Instance();
  // Only the current stage's rabbit during play: after the finish tape the walk-off owns the rabbit.
  if (!manager || manager->status != StatusEnum::Playing || manager->rabbit() != this) return;
  if (status == RabbitStatusEnum::Land)
    _offGround = 0;
  else
    _offGround += engine::Time::FrameTime();
  const engine::Vec3 p = GetTransform().Position();
  if (!manager->bounds().Contains({p.x, p.y}) || _offGround > kLongestFlight) ReturnToLastStand();
}

void Rabbit::ReturnToLastStand() {
  engine::Log::Info("Rabbit returned to where it last stood");
  rigidbody->Velocity({0, 0});
  GetTransform().Position(_lastStand);
  GetTransform().LocalEulerAngles({0, 0, 0});
  ParticlePlayer::PlayEffect("Effects/RabbitReturn", _lastStand);
  PlaySoundEffect("Audio/return");
  _offGround = 0;
  _stillBeforeStep = false;
  _ground = nullptr;
  _springsThisFlight.clear();
  status = RabbitStatusEnum::Land;
  animator->SetTrigger("Idle");
  Land();
}

void Rabbit::Landed(engine::Collider& ground) { _ground = &ground; }

bool Rabbit::StandsOn(const MovingPlatform& platform) const {
  const engine::Collider* ground = _ground.Get();
  if (!ground || MovingPlatform::Of(*ground) != &platform) return false;
  // Between the landing contact and the frame that stands it up, the rabbit already lies still on the
  // platform and must go along with it.
  return status == RabbitStatusEnum::Land ||
         (status == RabbitStatusEnum::Fall && rigidbody->Velocity() == engine::Vec2{});
}

bool Rabbit::StandsOn(const StageGate& gate) const {
  const engine::Collider* ground = _ground.Get();
  return status == RabbitStatusEnum::Land && ground && StageGate::Of(*ground) == &gate;
}

void Rabbit::LoseGround() {
  _ground = nullptr;
  if (status != RabbitStatusEnum::Land) return;
  status = RabbitStatusEnum::Fall;
  if (GameSceneManager* manager = GameSceneManager::Instance(); manager && !demonstration)
    manager->cameraWindow->limitY = -50;
  // One step of free fall already: a still body would read as standing again before gravity had acted.
  rigidbody->Velocity(engine::PhysicsWorld::Current().Gravity() * engine::Time::kFixedStep);
}

bool Rabbit::SpringFired(const SpringPad& pad) const {
  for (const engine::Ref<SpringPad>& fired : _springsThisFlight)
    if (fired.Get() == &pad) return true;
  return false;
}

void Rabbit::ThrownBySpring(SpringPad& pad, engine::Vec2 velocity) {
  _springsThisFlight.emplace_back(&pad);
  _ground = nullptr;
  // Rising, it must pass through Fall before it can stand again, as after a launch; thrown level or
  // downward it is already falling.
  status = velocity.y > 0 ? RabbitStatusEnum::Jump : RabbitStatusEnum::Fall;
  if (status == RabbitStatusEnum::Fall && !demonstration)
    if (GameSceneManager* manager = GameSceneManager::Instance()) manager->cameraWindow->limitY = -50;
  animator->SetTrigger("Jump");
}

void Rabbit::Launch(engine::Vec2 force) {
  animator->SetTrigger("Jump");
  GetTransform().Rotation(engine::Quat::FromToRotation({0, 1, 0}, {force.x, force.y, 0}));
  rigidbody->AddForce(force);
  status = RabbitStatusEnum::Jump;
}

void Rabbit::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& o = other.Object();
  if (StageKey* key = o.Get<StageKey>()) key->Collect();
  if (o.CompareTag("Item")) {
    if (ItemObject* item = o.Get<ItemObject>()) {
      engine::Vec3 at = o.GetTransform().Position();
      if (demonstration)
        item->SetActive(false);
      else
        item->ItemGet();
      ParticlePlayer::PlayEffect("Effects/AppleEaten", at);
      PlaySoundEffect("Audio/apple");
    }
  }
  if (&o == _finishTape.Get()) {
    // One walk-off an attempt: touching the tape again (crossing back over it) must not add a second walk
    // that doubles the pace.
    if (!walk) {
      engine::Vec3 direction = rigidbody->Velocity().x < 0 ? engine::Vec3{-1, 0, 0} : engine::Vec3{1, 0, 0};
      StartTask(Walk(direction));
    }
    // A demonstration drops at the tape as the player's rabbit does when the attempt is won.
    if (!demonstration)
      GameSceneManager::Instance()->Goal();
    else if (!_crossedTape)
      rigidbody->Velocity({0, -1});
    _crossedTape = true;
  }
  if (&o == _goal.Get() && !demonstration) {
    GameSceneManager* manager = GameSceneManager::Instance();
    if (manager && manager->ResultShown()) return;
    StopWalk();
    root->SetActive(false);
    // The burst of confetti goes with reduced motion; the sound and the result still tell the clear.
    if (!GameSettings::IsOn(GameSettings::Switch::ReducedMotion))
      ParticlePlayer::PlayEffect("Effects/GoalReached", o.GetTransform().Position());
    PlaySoundEffect("Audio/goal");
    SoundCaption::Tell("caption.clear");
    if (manager) manager->ShowResult(true);
  }
}

engine::Task Rabbit::Walk(engine::Vec3 direction) {
  walk = true;
  while (walk) {
    if (status == RabbitStatusEnum::Land) {
      if (animator->CurrentState() == _walkState) {
        engine::Transform& body = rigidbody->GetTransform();
        body.Position(body.Position() + direction * 2.0f * engine::Time::FrameTime());
      } else {
        animator->SetBool("Left", true);
        animator->SetTrigger("Walk");
        if (!(direction == engine::Vec3{-1, 0, 0}))
          GetTransform().Rotation(engine::Quat::FromToRotation({-1, 0, 0}, direction));
      }
    }
    co_await engine::EndOfFrame{};
  }
}

void Rabbit::StopWalk() {
  walk = false;
  animator->SetTrigger("Idle");
  animator->SetBool("Left", false);
}

void Rabbit::Land() {
  if (demonstration) return;
  engine::Log::Info("Land");
  GameSceneManager& manager = *GameSceneManager::Instance();
  PlayData::Landing(GetTransform().Position().x, GetTransform().Position().y);
  if (manager.life() == 0) manager.GameOver();
}

}  // namespace velmora
