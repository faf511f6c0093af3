// Rabbit: the player character of a stage (each stage template carries its own). It keeps its flight status,
// stands up again once it has come to rest, picks up apples, walks off after the finish tape and opens the
// cleared result at the goal. Lives as long as its stage instance.
//
// No soft-locks: while the attempt is playing, a rabbit outside the stage's bounds (StageBounds) or one that
// has not come to rest within kLongestFlight seconds of leaving the ground is brought back to where it last
// stood. The launch's life stays spent, and the return counts as a landing, so with no life left it ends the
// attempt.
#pragma once

#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/sprite_renderer.h"
#include "game/rabbit_status_enum.h"

namespace velmora {

class Rabbit : public engine::Component {
 public:
  engine::Ref<engine::RigidBody> rigidbody;
  engine::Ref<engine::Animator> animator;
  /// The visible body, hidden at the goal.
  engine::Ref<engine::SceneObject> root;
  RabbitStatusEnum status = RabbitStatusEnum::Land;
  /// The trajectory preview's dots, in flight order.
  std::vector<engine::Ref<engine::SpriteRenderer>> orbits;

  /// The walk-off toward `direction`; moves only while the rabbit stands, at 2 units a second.
  engine::Task Walk(engine::Vec3 direction);
  void StopWalk();
  /// Called once whenever the rabbit has landed after a flight; an empty life ends the attempt here.
  void Land();
  /// Puts the rabbit back, standing, where it last stood (with an effect and a sound), and lands it there.
  void ReturnToLastStand();
  /// Where the rabbit last stood inside the stage's bounds: where it was placed, then each landing.
  engine::Vec3 LastStand() const { return _lastStand; }

  /// Seconds a rabbit may spend off the ground (flying, sliding, wedged or rocking) before it is brought
  /// back. The longest full-force flight of the shipped stages lasts about 3.3 s.
  static constexpr float kLongestFlight = 6;

  static void Describe(engine::Fields& f);
  void OnStart() override;
  void OnFixedStep() override;
  void OnFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void UpdateStatus();
  /// The no-soft-lock rule, once a frame after the status update.
  void KeepInPlay();

  bool walk = false;
  engine::Vec3 _lastStand;
  bool _stillBeforeStep = false;  // no velocity and no pending force as the last physics step began
  float _offGround = 0;           // seconds since the rabbit last stood
};

}  // namespace velmora
