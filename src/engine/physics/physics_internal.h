// Internal to src/engine/physics: the Box2D side of PhysicsWorld, RigidBody and the colliders. Only the
// physics implementation files (and the physics benchmark) include it, so no other header sees Box2D.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {
class SceneObject;
}

namespace engine::physics_detail {

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }
inline b2BodyType ToB2(BodyType type) {
  switch (type) {
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      return b2_staticBody;
    case BodyType::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

/// The 2D map from a collider object's space into its body's space.
struct Affine2 {
  float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
  Vec2 t;

  Vec2 Apply(Vec2 p) const { return {m00 * p.x + m01 * p.y + t.x, m10 * p.x + m11 * p.y + t.y}; }
  /// How much lengths grow (the larger of the two axes), for circle radii.
  float Scale() const;
  bool Near(const Affine2& o) const;
};

/// A Box2D body and the object it follows.
struct BodyLink {
  b2Body* body = nullptr;
  PhysicsWorld* world = nullptr;     // the owner of `body`
  SceneObject* object = nullptr;     // outlives the link: the link belongs to one of its components
  RigidBody* rigidbody = nullptr;    // null for the static body of a collider without a RigidBody
  std::vector<Collider*> colliders;  // attached; each removes itself when it goes
  uint64_t syncedVersion = 0;        // the object's Transform::Version() when body and object last agreed
  Vec2 syncedPosition;
  float syncedAngle = 0;  // radians
  size_t index = 0;       // slot in PhysicsWorld's body list
};

/// A collider's fixtures on its body.
struct ColliderLink {
  BodyLink* body = nullptr;
  std::unique_ptr<BodyLink> ownBody;  // the static body of a collider without a RigidBody
  std::vector<b2Fixture*> fixtures;
  std::vector<ColliderShape> bodyShapes;  // what the fixtures were built from, in body space
  Affine2 toBody;
  uint64_t syncedVersion = 0;  // of the collider's own object, when it is a child of the body's
};

/// What BeginContact saw, kept until the step has finished.
struct ContactRecord {
  Ref<Collider> a, b;
  bool trigger = false;
  int pointCount = 0;
  b2Vec2 normal{0, 0};  // from a toward b
  b2Vec2 points[b2_maxManifoldPoints];
  float separations[b2_maxManifoldPoints] = {};
  b2Vec2 velocityA[b2_maxManifoldPoints], velocityB[b2_maxManifoldPoints];  // at each point
  b2Vec2 centreVelocityA{0, 0}, centreVelocityB{0, 0};
  b2Vec2 positionA{0, 0}, positionB{0, 0};  // each body's origin when the touch began
};

class ContactRecorder final : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override;
  /// A touch that goes on cannot begin again, yet a body at rest against a surface and then pushed into it
  /// hits it as surely as one arriving from afar: that touch is recorded as beginning anew.
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  std::vector<ContactRecord> records;
  std::vector<const b2Body*> pushed;      // bodies given a push (AddForce) for the step under way
  std::vector<const b2Contact*> renewed;  // touches recorded anew in that step, each only once
};

/// The operations the components share with the world; friends of all three classes.
struct Bridge {
  static b2World& B2(PhysicsWorld& world);
  static BodyLink& EnsureBody(RigidBody& rb);
  static void ReleaseBody(RigidBody& rb);
  static void ApplyMass(RigidBody& rb);
  static void Attach(Collider& c);
  static void Detach(Collider& c);
  static bool IsAttached(const Collider& c) { return c._link && c._link->body; }
  /// Brings the body to where code has put its object (and rebuilds shapes that a mirror or scale changed).
  static void PullFromObject(BodyLink& link);
  /// Rebuilds a collider's fixtures when its placement on the body has changed its shape.
  static void Reshape(Collider& c);
  static uint64_t& SyncedVersion(Collider& c);
  /// Hands the force of AddForce to Box2D for the coming step of `dt` seconds, as the velocity it gives, so
  /// that the step's contacts see the body already moving off; true if there was one.
  static bool ApplyPendingForce(RigidBody& rb, float dt);
};

}  // namespace engine::physics_detail
