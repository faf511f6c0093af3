#include "game/rabbit.h"

#include "audio/sound_effects.h"
#include "camera/camera_window.h"
#include "display/particle_player.h"
#include "display/result_popup.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/game_scene_manager.h"
#include "game/item_object.h"
#include "ui/popup_utility.h"

namespace velmora {

void Rabbit::Describe(engine::Fields& f) {
  f("rigidbody", &Rabbit::rigidbody);
  f("animator", &Rabbit::animator);
  f("root", &Rabbit::root);
  f("status", &Rabbit::status);
  f("orbits", &Rabbit::orbits);
}

void Rabbit::OnStart() { rigidbody->CenterOfMass({0, -0.5f}); }

void Rabbit::OnFrame() {
  engine::Vec2 v = rigidbody->Velocity();
  if (status == RabbitStatusEnum::Jump && v.y < 0) {
    status = RabbitStatusEnum::Fall;
    GameSceneManager::Instance()->cameraWindow->limitY = -50;
  }
  if (status == RabbitStatusEnum::Fall && v == engine::Vec2{}) {
    status = RabbitStatusEnum::Land;
    GetTransform().LocalEulerAngles({0, 0, 0});
    animator->SetTrigger("Idle");
    // The landing is the one moment an empty life ends the attempt.
    Land();
  }
}

void Rabbit::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& o = other.Object();
  if (o.CompareTag("Item")) {
    if (ItemObject* item = o.Get<ItemObject>()) {
      engine::Vec3 at = o.GetTransform().Position();
      item->ItemGet();
      ParticlePlayer::PlayEffect("Effects/AppleEaten", at);
      PlaySoundEffect("Audio/apple");
    }
  }
  if (o.Name() == "FinishLineTape") {
    engine::Vec3 direction = rigidbody->Velocity().x < 0 ? engine::Vec3{-1, 0, 0} : engine::Vec3{1, 0, 0};
    StartTask(Walk(direction));
    GameSceneManager::Instance()->Goal();
  }
  if (o.Name() == "Goal") {
    engine::Canvas& normalRoot = PopupUtility::CreatePopupRoot(PopupType::Normal);
    if (normalRoot.Object().GetInChildren<ResultPopup>()) return;
    StopWalk();
    root->SetActive(false);
    ParticlePlayer::PlayEffect("Effects/GoalReached", o.GetTransform().Position());
    PlaySoundEffect("Audio/goal");
    if (GameSceneManager* manager = GameSceneManager::Instance()) manager->ShowResult(true);
  }
}

engine::Task Rabbit::Walk(engine::Vec3 direction) {
  walk = true;
  while (walk) {
    if (status == RabbitStatusEnum::Land) {
      if (animator->CurrentStateName() == "rabbit_walk_left") {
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
  engine::Log::Info("Land");
  GameSceneManager& manager = *GameSceneManager::Instance();
  if (manager.life() == 0) manager.GameOver();
}

}  // namespace velmora
