// MovingPlatform: a ledge that travels to and fro along a straight line and carries a rabbit standing on it.
// The platform's object holds a kinematic RigidBody with its colliders; each physics step the platform and a
// rabbit standing on it move together by the same distance, so the standing rabbit's own velocity stays zero:
// it is at rest for the landing and aiming rules, and a launch from the platform takes nothing of its motion.
//
// No soft-locks: a carried rabbit that meets a wall or a roof in the platform's way turns the platform back
// at once, so it is never pushed into the terrain or squeezed under a roof. A rabbit brought back after
// falling is put where it last stood on fixed ground, never on the platform's old place in the air.
#pragma once

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Collider;
}

namespace velmora {

class MovingPlatform : public engine::Component {
 public:
  /// World units from where the platform is placed to the far end of its path.
  engine::Vec2 travel{4, 0};
  /// World units a second along the path.
  float speed = 1.5f;
  /// Seconds it waits at each end.
  float pause = 0.6f;

  /// The platform a collider belongs to (on its object or an ancestor), if any.
  static MovingPlatform* Of(const engine::Collider& collider);
  /// The carried rabbit touched something whose normal (from it toward the rabbit) is `normal`: when that
  /// lies ahead of the platform's motion, the platform turns back.
  void Blocked(engine::Vec2 normal);
  /// True while moving from the far end back toward where it was placed.
  bool Returning() const { return _returning; }
  /// Where the platform is along its path, from 0 (placed) to 1 (the far end).
  float Progress() const { return _progress; }

  static void Describe(engine::Fields& f);
  void OnStart() override;
  void OnFixedStep() override;

 private:
  engine::Vec2 Direction() const;
  void TurnBack();

  engine::Vec3 _home;
  float _progress = 0;
  float _wait = 0;
  bool _returning = false;
};

}  // namespace velmora
