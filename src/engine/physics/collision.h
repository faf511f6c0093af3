// Collision: what a component receives in OnCollisionBegin when one of its object's colliders starts touching
// another. Built by the PhysicsWorld after the step from what it recorded when the touch began, seen from the
// receiving side: `otherCollider` is the receiver's own collider, `collider` the one it touched.
// The pointers are valid for the duration of the call; keep a Ref to hold on to any of them.
#pragma once

#include <cassert>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;
class RigidBody;

struct ContactPoint {
  Vec2 point;             // world units
  Vec2 normal;            // unit length, from the touched collider toward the receiver's
  Vec2 relativeVelocity;  // the touched body's velocity minus the receiver's at `point`, before the solver
                          // acts
  float separation = 0;   // negative while the shapes overlap
};

struct Collision {
  Collider* collider = nullptr;         // the collider that was touched
  Collider* otherCollider = nullptr;    // the receiver's own collider
  RigidBody* rigidbody = nullptr;       // the body of `collider`; null for a collider without a RigidBody
  RigidBody* otherRigidbody = nullptr;  // the body of `otherCollider`
  Vec2 relativeVelocity;                // the touched body's centre velocity minus the receiver's
  // Where the receiver's body stood when the touch began. The points above are from that moment too, while
  // the body has since moved on through the rest of the step: measure a point against this, not against
  // where the body is when the collision is heard.
  Vec2 otherBodyPosition;
  std::vector<ContactPoint> contacts;  // in the order of the contact manifold
  int contactCount = 0;

  const ContactPoint& GetContact(int i) const {
    assert(i >= 0 && i < contactCount && "GetContact: index out of range, check contactCount first");
    return contacts[static_cast<size_t>(i)];
  }
};

}  // namespace engine
