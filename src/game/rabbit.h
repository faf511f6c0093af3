// Rabbit: the player character of a stage (each stage template carries its own). It keeps its flight status,
// stands up again once it has come to rest, picks up apples, walks off after the finish tape and opens the
// cleared result at the goal. Lives as long as its stage instance.
//
// No soft-locks: while the attempt is playing, a rabbit outside the stage's bounds (StageBounds) or one that
// has not come to rest within kLongestFlight seconds of leaving the ground is brought back to where it last
// stood. The launch's life stays spent, and the return counts as a landing, so with no life left it ends the
// attempt.
//
// The rabbit knows what it last landed on, so that the things of the world that are not fixed ground can act
// on a standing rabbit: a MovingPlatform carries it, a StageGate that opens drops it, and a SpringPad fires
// at most once a flight. Where it last stood is recorded on fixed ground only.
//
// A demonstration rabbit (the failure result's "Show me") flies, bounces, lands, rides and is thrown exactly
// as the player's does, on a stage instance of its own, but nothing it touches reaches the attempt: an apple
// it passes is only hidden, the finish tape starts its walk and nothing else, it records no landing, and the
// camera is its demonstration's.
#pragma once

#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/sprite_renderer.h"
#include "game/rabbit_status_enum.h"

namespace velmora {

class MovingPlatform;
class SpringPad;
class StageGate;

class Rabbit : public engine::Component {
 public:
  engine::Ref<engine::RigidBody> rigidbody;
  engine::Ref<engine::Animator> animator;
  /// The visible body, hidden at the goal.
  engine::Ref<engine::SceneObject> root;
  RabbitStatusEnum status = RabbitStatusEnum::Land;
  /// The trajectory preview's dots, in flight order.
  std::vector<engine::Ref<engine::SpriteRenderer>> orbits;
  /// Set by a hint's demonstration on the rabbit of its own stage instance, before that rabbit first acts.
  bool demonstration = false;

  /// Throws the standing rabbit with `force` (drag units, at most RabbitMove::kMaximumForce), applied over
  /// the next physics step; it leans toward the launch.
  void Launch(engine::Vec2 force);
  /// Whether it has touched its stage's finish tape.
  bool CrossedTape() const { return _crossedTape; }

  /// The walk-off toward `direction`; moves only while the rabbit stands, at 2 units a second.
  engine::Task Walk(engine::Vec3 direction);
  void StopWalk();
  /// Called once whenever the rabbit has landed after a flight; an empty life ends the attempt here.
  void Land();
  /// Puts the rabbit back, standing, where it last stood (with an effect and a sound), and lands it there.
  void ReturnToLastStand();
  /// Where the rabbit last stood inside the stage's bounds: where it was placed, then each landing.
  engine::Vec3 LastStand() const { return _lastStand; }

  /// A contact in the landing band of the body's response began with `ground` (RabbitRigidbody).
  void Landed(engine::Collider& ground);
  /// What the rabbit last landed on; null after it was brought back or lost its ground.
  engine::Collider* Ground() const { return _ground.Get(); }
  /// Standing (status Land) on a collider of that platform or gate.
  bool StandsOn(const MovingPlatform& platform) const;
  bool StandsOn(const StageGate& gate) const;
  /// What was under the standing rabbit is gone: it falls from where it is.
  void LoseGround();
  /// Whether `pad` has already thrown the rabbit in its current flight.
  bool SpringFired(const SpringPad& pad) const;
  /// `pad` throws the rabbit at `velocity`: it flies as after a launch, with no life spent.
  void ThrownBySpring(SpringPad& pad, engine::Vec2 velocity);
  /// The placed stage's finish tape and goal (StageData::FindFinish), the triggers that end the attempt.
  void SetFinish(engine::SceneObject* tape, engine::SceneObject* goal);

  /// The animator state the walk home moves in; the walk waits for the animator to reach it.
  static constexpr const char* kWalkState = "rabbit_walk_left";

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
  bool _crossedTape = false;
  engine::Vec3 _lastStand;
  bool _stillBeforeStep = false;  // no velocity and no pending force as the last physics step began
  float _offGround = 0;           // seconds since the rabbit last stood
  engine::Ref<engine::Collider> _ground;
  std::vector<engine::Ref<SpringPad>> _springsThisFlight;
  engine::Ref<engine::SceneObject> _finishTape;
  engine::Ref<engine::SceneObject> _goal;
  int _walkState = -1;  // kWalkState's index in the animator's controller, found at OnStart
};

}  // namespace velmora
