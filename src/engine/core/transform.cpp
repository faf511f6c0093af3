/*
 * Keeps local placement as the source and works out world placement from it through the parents.
 * World setters convert into the parent's space and end in the local setters, which give the whole
 * subtree a new stamp. The world matrix and rotation are cached with the stamp they were computed
 * at, so a mismatch makes the next read rebuild them.
 */
#include "engine/core/transform.h"

#include "engine/core/scene_object.h"

namespace engine {

namespace {
uint64_t gChangeClock =
    0;  // stamps of transform changes; only ever compared, so one clock serves every World
}

// Stamps start at 1, so a new transform does not match the 0 of its empty caches.
Transform::Transform() : _stamp(++gChangeClock) {}

void Transform::Changed() { Stamp(Object(), ++gChangeClock); }

// Children are stamped too, because their cached world values contain this transform's.
void Transform::Stamp(const SceneObject& object, uint64_t stamp) {
  object.GetTransform()._stamp = stamp;
  for (const SceneObject* child : object.Children()) Stamp(*child, stamp);
}

Transform* Transform::Parent() const {
  SceneObject* p = Object().Parent();
  return p ? &p->GetTransform() : nullptr;
}

void Transform::LocalPosition(Vec3 p) {
  _localPosition = p;
  Changed();
}

void Transform::LocalRotation(Quat q) {
  _localRotation = q.Normalized();
  Changed();
}

void Transform::LocalScale(Vec3 s) {
  _localScale = s;
  Changed();
}

Mat4 Transform::LocalToWorld() const {
  if (_toWorldAt == _stamp) return _toWorld;
  Mat4 local = Mat4::TRS(_localPosition, _localRotation, _localScale);
  const Transform* p = Parent();
  _toWorld = p ? p->LocalToWorld() * local : local;
  _toWorldAt = _stamp;
  return _toWorld;
}

Mat4 Transform::DrawnLocalToWorld() const {
  Vec3 offset;
  for (const Transform* t = this; t; t = t->Parent()) offset += t->_drawOffset;
  Mat4 m = LocalToWorld();
  // Offsets are in world space, so they go onto the finished translation, not turned or scaled by
  // the parents.
  m.m[12] += offset.x;
  m.m[13] += offset.y;
  m.m[14] += offset.z;
  return m;
}

Vec3 Transform::DrawnPosition() const {
  const Mat4 m = DrawnLocalToWorld();
  return {m.m[12], m.m[13], m.m[14]};
}

Vec3 Transform::Position() const {
  const Transform* p = Parent();
  return p ? p->TransformPoint(_localPosition) : _localPosition;
}

void Transform::Position(Vec3 world) {
  const Transform* p = Parent();
  LocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quat Transform::Rotation() const {
  const Transform* p = Parent();
  if (!p) return _localRotation;
  if (_rotationAt == _stamp) return _rotation;
  _rotation = p->Rotation() * _localRotation;
  _rotationAt = _stamp;
  return _rotation;
}

void Transform::Rotation(Quat world) {
  const Transform* p = Parent();
  LocalRotation(p ? p->Rotation().Inverse() * world : world);
}

Vec3 Transform::LossyScale() const {
  const Transform* p = Parent();
  return p ? Vec3::Scale(p->LossyScale(), _localScale) : _localScale;
}

// Undoes the chain from the root down, each level in the reverse order of TRS: with position 1 and
// scale 2 on x, world 5 gives (5 - 1) / 2 = 2. An axis scaled to 0 yields 0 instead of a division
// by zero.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Transform* p = Parent();
  Vec3 v = (p ? p->InverseTransformPoint(world) : world) - _localPosition;
  v = _localRotation.Inverse() * v;
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(v.x, _localScale.x), safeDiv(v.y, _localScale.y), safeDiv(v.z, _localScale.z)};
}

void Transform::Describe(Fields&) {}

}  // namespace engine
