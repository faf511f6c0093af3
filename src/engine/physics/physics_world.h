// PhysicsWorld: the 2D simulation of the current World (one per World, kept in its Statics). It owns the
// Box2D world behind RigidBody and the colliders; the frame loop steps it at the fixed step and then hands
// the contacts that began during the step to the objects involved. Units are metres, seconds and kilograms.
//
// Per fixed step, in App::RunFrame: Step() (code-moved objects teleport their bodies, forces of AddForce are
// applied, Box2D steps, bodies write their positions back), then DeliverContacts() (OnCollisionBegin /
// OnTriggerEnter on both sides; handlers may move, deactivate or destroy anything).
#pragma once

#include <memory>

#include "engine/core/math.h"

namespace engine {

namespace physics_detail {
struct Bridge;
}

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The current World's physics.
  static PhysicsWorld& Current();

  /// Metres per second squared; (0, -9.81) unless changed.
  Vec2 Gravity() const;
  void Gravity(Vec2 gravity);
  /// Seconds per step (0.02 s, the frame loop's fixed step).
  static float FixedStep();

  /// Advances the simulation by `dt` seconds (the fixed step).
  void Step(float dt);
  /// Calls the contact hooks for the touches that began in the last Step.
  void DeliverContacts();
  /// Shows each moving body, for drawing only, `fraction` (0 to 1: the share of a step the frame loop holds
  /// over) of the way from where its last step took it from to where it took it: frames drawn more often than
  /// the steps then move on every frame. Objects keep the simulation's positions; a body that code has moved
  /// since its step is shown where it is.
  void PlaceForDrawing(float fraction);

 private:
  friend struct physics_detail::Bridge;
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
