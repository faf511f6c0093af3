// Transform: where a SceneObject sits. Every object has exactly one, created with it and first among its
// components. Local values are relative to the parent object; world values are computed through the chain.
// Rotation is a full quaternion, so a half turn about the vertical axis mirrors a sprite with no special
// case.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Transform final : public Component {
 public:
  Transform();

  Vec3 LocalPosition() const { return _localPosition; }
  void LocalPosition(Vec3 p);
  Quat LocalRotation() const { return _localRotation; }
  void LocalRotation(Quat q);
  Vec3 LocalScale() const { return _localScale; }
  void LocalScale(Vec3 s);
  Vec3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
  void LocalEulerAngles(Vec3 degrees) { LocalRotation(Quat::Euler(degrees)); }

  Vec3 Position() const;
  void Position(Vec3 world);
  Quat Rotation() const;
  void Rotation(Quat world);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void EulerAngles(Vec3 degrees) { Rotation(Quat::Euler(degrees)); }
  /// Scale through the chain, ignoring rotation of the parents (enough for 2D layouts).
  Vec3 LossyScale() const;

  Vec3 Right() const { return Rotation() * Vec3{1, 0, 0}; }
  Vec3 Up() const { return Rotation() * Vec3{0, 1, 0}; }
  void Up(Vec3 direction) { Rotation(Quat::FromToRotation({0, 1, 0}, direction)); }

  Mat4 LocalToWorld() const;
  Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().MultiplyPoint(local); }

  /// Drawing's view of the object: LocalToWorld moved by the draw offsets of this transform and its parents.
  /// Only drawing reads these; the game, the physics and the trace see Position().
  Mat4 DrawnLocalToWorld() const;
  Vec3 DrawnPosition() const;
  /// A world-space shift of this object and its children in drawing only (a physics body shown between two
  /// steps). Setting it is no change of the transform: Version() stays.
  Vec3 DrawOffset() const { return _drawOffset; }
  void DrawOffset(Vec3 offset) { _drawOffset = offset; }
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* Parent() const;
  /// Changes with every change of this transform or of any parent's (re-parenting included), so that
  /// observers (physics bodies, built shapes) can tell whether the object has moved since they last looked.
  uint64_t Version() const { return _stamp; }

  static void Describe(Fields& f);

 private:
  /// Gives this transform and everything under it a new stamp.
  void Changed();
  static void Stamp(const SceneObject& object, uint64_t stamp);

  Vec3 _localPosition{};
  Quat _localRotation{};
  Vec3 _localScale{1, 1, 1};
  Vec3 _drawOffset{};
  // A change stamps this transform and its descendants from one clock shared by all transforms (re-parenting
  // is a change too), so that asking whether anything along the chain to the root changed is one compare:
  // physics asks it of every body each step. World values are kept until the stamp moves on: drawing,
  // physics and the camera ask for them many times a frame, and each answer would otherwise multiply
  // through the whole chain.
  uint64_t _stamp;
  mutable uint64_t _toWorldAt = 0, _rotationAt = 0;  // the stamp they were worked out at; 0: not kept
  mutable Mat4 _toWorld;
  mutable Quat _rotation;
};

}  // namespace engine
