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
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* Parent() const;
  /// Counts every change of this transform or of any parent's, so that observers (physics bodies) can tell
  /// whether code has moved the object since they last looked.
  uint64_t Version() const;

  static void Describe(Fields& f);

 private:
  /// The newest change stamp along the chain to the root.
  uint64_t Newest() const;
  void Changed();

  Vec3 _localPosition{};
  Quat _localRotation{};
  Vec3 _localScale{1, 1, 1};
  uint64_t _version = 0;
  // World values are kept until this transform or a parent changes: drawing, physics and the camera ask for
  // them many times a frame, and each answer would otherwise multiply through the whole chain. Every change
  // takes a stamp from one clock shared by all transforms, so a kept value is good while no stamp along the
  // chain is newer than it (a re-parented object changes too, so a new chain counts as newer).
  uint64_t _stamp;
  mutable uint64_t _toWorldAt = 0, _rotationAt = 0;  // 0: not kept
  mutable Mat4 _toWorld;
  mutable Quat _rotation;
};

}  // namespace engine
