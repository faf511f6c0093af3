// RigidBody: makes its object a simulated 2D body. The body follows the object's world position and its angle
// about z; code that moves the object teleports the body before the next step, and each step writes the
// body's position and angle back (any other part of the rotation, such as a mirror about the vertical axis,
// is kept). Colliders on the object and on its children (down to the next RigidBody) become the body's
// shapes. Mass is explicit (1 kg unless set) and does not depend on the colliders' size.
#pragma once

#include <memory>
#include <optional>

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

namespace physics_detail {
struct BodyLink;
struct Bridge;
}  // namespace physics_detail

enum class BodyType { Dynamic, Kinematic, Static };
VELMORA_ENUM_NAMES(BodyType, {BodyType::Dynamic, "Dynamic"}, {BodyType::Kinematic, "Kinematic"},
                   {BodyType::Static, "Static"})

class RigidBody : public Component {
 public:
  RigidBody();
  ~RigidBody() override;

  BodyType Type() const { return _bodyType; }
  void Type(BodyType type);

  /// Metres per second, of the centre of mass.
  Vec2 Velocity() const;
  void Velocity(Vec2 velocity);
  /// Degrees per second, counter-clockwise.
  float AngularVelocity() const;
  void AngularVelocity(float degreesPerSecond);

  /// Kilograms; values below 0.0001 are raised to it.
  float Mass() const { return _mass; }
  void Mass(float kilograms);
  /// In the body's own space (relative to its object's origin, unrotated). Until set, the centroid of the
  /// colliders.
  Vec2 CenterOfMass() const;
  void CenterOfMass(Vec2 local);
  Vec2 WorldCenterOfMass() const;

  /// Multiplies the world's gravity for this body; 1 by default.
  float GravityScale() const { return _gravityScale; }
  void GravityScale(float scale);
  bool FixedRotation() const { return _fixedRotation; }
  void FixedRotation(bool fixed);

  /// Where the simulation has the body: its object's world position and angle about z (degrees).
  Vec2 Position() const;
  float Angle() const;

  /// A force in newtons that acts through the centre of mass during the next step only: the body gains
  /// force × step ÷ mass of velocity. Several calls before a step add up. Wakes the body.
  void AddForce(Vec2 force);
  /// True from AddForce until the step that applies the force: the body has not yet felt it.
  bool HasPendingForce() const { return _hasPendingForce; }

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  static void Describe(Fields& f);

  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroy() override;

 private:
  friend struct physics_detail::Bridge;

  BodyType _bodyType = BodyType::Dynamic;
  float _mass = 1;
  float _gravityScale = 1;
  bool _fixedRotation = false;
  float _linearDrag = 0;   // per second; the game's flights assume none
  float _angularDrag = 0;  // per second
  std::optional<Vec2> _centerOfMass;
  Vec2 _pendingForce;
  bool _hasPendingForce = false;
  std::unique_ptr<physics_detail::BodyLink> _link;  // created on first use
};

}  // namespace engine
