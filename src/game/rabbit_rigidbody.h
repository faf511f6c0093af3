// RabbitRigidbody: the game's answer to the rabbit hitting the terrain, in place of the physics engine's own.
// A contact below the body lands it dead still; one above it (a ceiling) or at its side (a wall) reflects the
// velocity at 80 % per axis; the body then leans along its new direction. Sits on the rabbit's body object.
// A landing contact on a SpringPad throws the rabbit instead, and a wall or roof met while a MovingPlatform
// carries the rabbit turns the platform back (see those components).
#pragma once

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace velmora {

class RabbitRigidbody : public engine::Component {
 public:
  static constexpr float kBounce = 0.8f;
  /// Impacts slower than this (m/s) make no sound.
  static constexpr float kQuietImpact = 1.0f;

  engine::Ref<engine::RigidBody> rig2D;
  engine::Ref<engine::CircleCollider> col2D;

  /// Whether a contact at `contactY` lies in the landing band below a body whose object is at `objectY`.
  static bool IsLanding(float contactY, float objectY, float b);
  /// The velocity after a contact at `contactY` with relative velocity `rv`, for a body whose object is at
  /// `objectY` and whose band half-height is `b` (collider offset y + radius × 0.5).
  static engine::Vec2 Response(float contactY, float objectY, float b, engine::Vec2 rv);

  static void Describe(engine::Fields& f);
  void OnCollisionBegin(const engine::Collision& collision) override;
};

}  // namespace velmora
