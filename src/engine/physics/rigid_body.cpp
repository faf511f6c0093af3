/*
 * Keeps a component's settings and its Box2D body in step. Most setters store the value in a field
 * first and pass it on only if the body link exists, so they also work before the body does; the
 * velocity setters, OnCreate and OnActivate instead make the link through Bridge::EnsureBody.
 * OnDeactivate only disables the body, which lives on until OnDestroy or the destructor releases
 * it. Angles are in degrees here and in radians in Box2D.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using physics_detail::Bridge;
using physics_detail::FromB2;
using physics_detail::ToB2;

namespace {
constexpr float kMinMass = 0.0001f;  // Box2D treats a dynamic body of mass 0 as 1 kg; keep what was asked
}

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() { Bridge::ReleaseBody(*this); }  // a body made by a setter before OnCreate

void RigidBody::Describe(Fields& f) {
  Component::Describe(f);
  f("bodyType", &RigidBody::_bodyType);
  f("mass", &RigidBody::_mass);
  f("gravityScale", &RigidBody::_gravityScale);
  f("fixedRotation", &RigidBody::_fixedRotation);
  f("linearDrag", &RigidBody::_linearDrag);
  f("angularDrag", &RigidBody::_angularDrag);
}

void RigidBody::OnCreate() {
  // Describe exposes the field itself, so a loaded mass has not passed through the Mass setter's
  // floor. The negated comparison catches NaN as well as zero, negatives and values such as
  // 0.00005.
  if (!(_mass >= kMinMass)) {
    Log::Error("RigidBody on \"" + Object().Name() + "\": mass " + std::to_string(_mass) +
               " is not above 0; using 0.0001");
    _mass = kMinMass;
  }
  Bridge::EnsureBody(*this);
}

void RigidBody::OnActivate() {
  physics_detail::BodyLink& link = Bridge::EnsureBody(*this);
  link.body->SetEnabled(true);
  // The object may have moved while the body was disabled; a version other than the last synced
  // one means the body's pose is stale.
  if (GetTransform().Version() != link.syncedVersion) Bridge::PullFromObject(link);
  // Colliders that were attached before this body existed (to static bodies of their own) join it now.
  for (Collider* c : Object().GetAllInChildren<Collider>())
    if (c->AttachedRigidBody() == this && Bridge::IsAttached(*c) &&
        std::find(link.colliders.begin(), link.colliders.end(), c) == link.colliders.end()) {
      // Detach comes first so that the collider leaves its former body. The search above passes
      // over colliders already on this link, so a second activation does not attach them again.
      Bridge::Detach(*c);
      Bridge::Attach(*c);
    }
}

void RigidBody::OnDeactivate() {
  if (_link) _link->body->SetEnabled(false);
}

void RigidBody::OnDestroy() { Bridge::ReleaseBody(*this); }

void RigidBody::Type(BodyType type) {
  _bodyType = type;
  if (!_link) return;
  _link->body->SetType(ToB2(type));
  // Box2D's SetType recomputes the mass from the shapes, so the explicit mass has to be put back.
  Bridge::ApplyMass(*this);
}

Vec2 RigidBody::Velocity() const { return _link ? FromB2(_link->body->GetLinearVelocity()) : Vec2{}; }
void RigidBody::Velocity(Vec2 velocity) { Bridge::EnsureBody(*this).body->SetLinearVelocity(ToB2(velocity)); }

float RigidBody::AngularVelocity() const {
  return _link ? _link->body->GetAngularVelocity() * kRadToDeg : 0.0f;
}
void RigidBody::AngularVelocity(float degreesPerSecond) {
  Bridge::EnsureBody(*this).body->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void RigidBody::Mass(float kilograms) {
  _mass = std::max(kilograms, kMinMass);
  Bridge::ApplyMass(*this);
}

Vec2 RigidBody::CenterOfMass() const {
  // Without a body there are no shapes to take a centroid from, so an unset centre reads as the
  // object's origin.
  return _link ? FromB2(_link->body->GetLocalCenter()) : _centerOfMass.value_or(Vec2{});
}
void RigidBody::CenterOfMass(Vec2 local) {
  _centerOfMass = local;
  Bridge::ApplyMass(*this);
}
Vec2 RigidBody::WorldCenterOfMass() const {
  if (_link) return FromB2(_link->body->GetWorldCenter());
  return GetTransform().TransformPoint(_centerOfMass.value_or(Vec2{})).XY();
}

void RigidBody::GravityScale(float scale) {
  _gravityScale = scale;
  if (_link) _link->body->SetGravityScale(scale);
}

void RigidBody::FixedRotation(bool fixed) {
  _fixedRotation = fixed;
  if (!_link) return;
  _link->body->SetFixedRotation(fixed);  // resets the mass data to the shapes' own
  Bridge::ApplyMass(*this);
}

Vec2 RigidBody::Position() const {
  return _link ? FromB2(_link->body->GetPosition()) : GetTransform().Position().XY();
}
float RigidBody::Angle() const { return _link ? _link->body->GetAngle() * kRadToDeg : 0.0f; }

void RigidBody::AddForce(Vec2 force) {
  // The sum is held here rather than given to Box2D: (3, 0) then (0, 4) leaves (3, 4) pending.
  // Waking matters because Box2D does not integrate a sleeping body.
  _pendingForce += force;
  _hasPendingForce = true;
  if (_link) _link->body->SetAwake(true);
}

bool RigidBody::IsSleeping() const { return _link && !_link->body->IsAwake(); }
void RigidBody::WakeUp() {
  if (_link) _link->body->SetAwake(true);
}
void RigidBody::Sleep() {
  if (_link) _link->body->SetAwake(false);
}

}  // namespace engine
