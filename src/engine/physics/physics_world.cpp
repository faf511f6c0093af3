#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using physics_detail::Affine2;
using physics_detail::BodyLink;
using physics_detail::Bridge;
using physics_detail::ColliderLink;
using physics_detail::ContactRecord;
using physics_detail::FromB2;
using physics_detail::ToB2;

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Closing slower than this (m/s, Box2D's default bounce threshold) is a body settling against a surface it
// touches, not a hit.
constexpr float kHitSpeed = 1.0f;

// The 2D part of an object's placement: where its origin is, its angle about z, and its linear map (which may
// mirror or scale). A mirror is kept out of the angle: for L = R(angle)·diag(±1, 1)·scale, the angle comes
// from L's first column with the mirror's sign undone.
struct Frame {
  Vec2 position;
  float angle = 0;  // radians
  float l00 = 1, l01 = 0, l10 = 0, l11 = 1;
};

// The matrix is column-major, so m[0], m[1] is the image of the x axis and m[12], m[13] the
// translation. A negative determinant means a mirror. With l00 = -1 and l11 = 1, s is -1 and atan2
// sees (0, 1), giving angle 0 instead of half a turn. A first column of zeros has no direction and
// yields angle 0.
Frame FrameOf(const Transform& t) {
  Mat4 m = t.LocalToWorld();
  Frame f;
  f.position = {m.m[12], m.m[13]};
  f.l00 = m.m[0];
  f.l10 = m.m[1];
  f.l01 = m.m[4];
  f.l11 = m.m[5];
  float s = f.l00 * f.l11 - f.l01 * f.l10 < 0 ? -1.0f : 1.0f;
  f.angle = (f.l00 == 0 && f.l10 == 0) ? 0.0f : std::atan2(s * f.l10, s * f.l00);
  return f;
}

// Undoes only the body's position and angle, since a Box2D body has nothing else; scale and mirror
// of the objects therefore stay in the matrix and end up in the shapes. With the body at (2, 0)
// turned by 90 degrees and the collider at (2, 1), d is (0, 1) and t becomes (1, 0).
Affine2 AffineFor(const SceneObject& colliderObject, const BodyLink& body) {
  Frame c = FrameOf(colliderObject.GetTransform());
  Frame b = FrameOf(body.object->GetTransform());
  float cs = std::cos(-b.angle), sn = std::sin(-b.angle);
  Affine2 a;
  a.m00 = cs * c.l00 - sn * c.l10;
  a.m01 = cs * c.l01 - sn * c.l11;
  a.m10 = sn * c.l00 + cs * c.l10;
  a.m11 = sn * c.l01 + cs * c.l11;
  Vec2 d = c.position - b.position;
  a.t = {cs * d.x - sn * d.y, sn * d.x + cs * d.y};
  return a;
}

// Absolute tolerance that absorbs the rounding noise of recomputing a placement, so that plain
// motion does not look like a change of shape.
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-5f; }
bool Near(Vec2 a, Vec2 b) { return Near(a.x, b.x) && Near(a.y, b.y); }

// Compares entry by entry in order, so the same shapes listed in another order count as different.
bool SameShapes(const std::vector<ColliderShape>& a, const std::vector<ColliderShape>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const ColliderShape& x = a[i];
    const ColliderShape& y = b[i];
    if (x.kind != y.kind || x.closed != y.closed || !Near(x.center, y.center) || !Near(x.radius, y.radius) ||
        x.points.size() != y.points.size())
      return false;
    for (size_t k = 0; k < x.points.size(); ++k)
      if (!Near(x.points[k], y.points[k])) return false;
  }
  return true;
}

// Works on the collider's own list of shapes in its object's space and maps it to body space. A
// circle stays a circle under uneven scale, because only its radius is multiplied.
std::vector<ColliderShape> BodyShapes(const Collider& c, const Affine2& toBody) {
  std::vector<ColliderShape> shapes = c.Shapes();
  for (ColliderShape& s : shapes) {
    s.center = toBody.Apply(s.center);
    s.radius *= toBody.Scale();
    for (Vec2& p : s.points) p = toBody.Apply(p);
  }
  return shapes;
}

// Box2D welds corners closer than half a linear slop and asserts on what is left if it is not a polygon.
bool UsablePolygon(const std::vector<Vec2>& points) {
  // Box2D's polygon has a fixed corner limit, and the array in CreateFixtures is sized by it, so
  // this check must come before the copy.
  if (points.size() < 3 || points.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
  const float weld = 0.5f * b2_linearSlop;
  size_t distinct = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    bool unique = true;
    for (size_t k = 0; k < i && unique; ++k) unique = (points[i] - points[k]).SqrMagnitude() > weld * weld;
    // Counts a corner only if no earlier one lies within the weld distance, which leaves the
    // number of corners that survive welding.
    distinct += unique;
  }
  // Shoelace sum, twice the signed area; the absolute value makes the winding irrelevant. Corners
  // (0, 0), (1, 0), (2, 0) are three distinct points but sum to 0 and are refused.
  float twice = 0;
  for (size_t i = 0; i < points.size(); ++i) twice += Vec2::Cross(points[i], points[(i + 1) % points.size()]);
  return distinct >= 3 && std::fabs(twice) * 0.5f > b2_linearSlop * b2_linearSlop;
}

void CreateFixtures(Collider& c, ColliderLink& link) {
  b2FixtureDef def;
  def.friction = c.friction;
  def.restitution = c.bounciness;
  def.density = 1;  // only spreads the mass over the shapes; the body's mass is set explicitly afterwards
  def.isSensor = c.isTrigger;
  def.filter.categoryBits = static_cast<uint16>(1u << std::clamp(c.layer, 0, 15));
  def.filter.maskBits = def.filter.categoryBits;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  b2Body* body = link.body->body;
  auto add = [&](const b2Shape& shape) {
    def.shape = &shape;
    link.fixtures.push_back(body->CreateFixture(&def));
  };
  for (const ColliderShape& s : link.bodyShapes) {
    switch (s.kind) {
      case ColliderShape::Kind::Circle: {
        if (s.radius <= 0) break;
        b2CircleShape circle;
        circle.m_p = ToB2(s.center);
        circle.m_radius = s.radius;
        add(circle);
        break;
      }
      case ColliderShape::Kind::Polygon: {
        if (!UsablePolygon(s.points)) break;  // a sliver left by the split or by a tiny scale
        b2Vec2 v[b2_maxPolygonVertices];
        for (size_t i = 0; i < s.points.size(); ++i) v[i] = ToB2(s.points[i]);
        b2PolygonShape polygon;
        polygon.Set(v, static_cast<int32>(s.points.size()));
        add(polygon);
        break;
      }
      case ColliderShape::Kind::Chain: {
        // Separate two-sided edges: Box2D's chains collide from one side only, which would make an edge's
        // solidity depend on the direction its points were authored in.
        const size_t n = s.points.size();
        const size_t segments = s.closed && n > 2 ? n : n - 1;
        for (size_t i = 0; n >= 2 && i < segments; ++i) {
          Vec2 a = s.points[i], b = s.points[(i + 1) % n];
          if ((b - a).SqrMagnitude() <= b2_linearSlop * b2_linearSlop) continue;
          b2EdgeShape edge;
          edge.SetTwoSided(ToB2(a), ToB2(b));
          add(edge);
        }
        break;
      }
    }
  }
}

// When the body is already gone its fixtures went with it, and only the stale pointers are
// dropped.
void DestroyFixtures(ColliderLink& link) {
  if (link.body && link.body->body)
    for (b2Fixture* f : link.fixtures) link.body->body->DestroyFixture(f);
  link.fixtures.clear();
}

// Calls `fn` on every live, active component of the collider's object and, when the collider belongs to a
// body on another object, of that object too. Handlers may destroy anything, so each target is re-checked.
template <class Fn>
void Notify(Collider& self, Fn fn) {
  // The whole target list is gathered before the first call, so `self` and its object are not
  // touched once handlers run. Components added by a handler are not told about this contact.
  std::vector<Ref<Component>> targets;
  auto collect = [&](SceneObject& o) {
    for (const auto& c : o.Components()) targets.emplace_back(c.get());
  };
  collect(self.Object());
  if (RigidBody* rb = self.AttachedRigidBody(); rb && &rb->Object() != &self.Object()) collect(rb->Object());
  for (const Ref<Component>& ref : targets)
    if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) fn(*c);
}

Collision CollisionFor(const ContactRecord& r, bool selfIsA, Collider& self, Collider& other) {
  Collision col;
  col.collider = &other;
  col.otherCollider = &self;
  col.rigidbody = other.AttachedRigidBody();
  col.otherRigidbody = self.AttachedRigidBody();
  b2Vec2 vSelf = selfIsA ? r.centreVelocityA : r.centreVelocityB;
  b2Vec2 vOther = selfIsA ? r.centreVelocityB : r.centreVelocityA;
  col.relativeVelocity = FromB2(vOther - vSelf);
  col.otherBodyPosition = FromB2(selfIsA ? r.positionA : r.positionB);
  Vec2 normal = FromB2(r.normal) * (selfIsA ? -1.0f : 1.0f);  // Box2D's normal runs from A to B
  for (int i = 0; i < r.pointCount; ++i) {
    ContactPoint p;
    p.point = FromB2(r.points[i]);
    p.normal = normal;
    b2Vec2 s = selfIsA ? r.velocityA[i] : r.velocityB[i];
    b2Vec2 o = selfIsA ? r.velocityB[i] : r.velocityA[i];
    p.relativeVelocity = FromB2(o - s);
    p.separation = r.separations[i];
    col.contacts.push_back(p);
  }
  col.contactCount = r.pointCount;
  return col;
}

}  // namespace

// --- Geometry helpers ----------------------------------------------------------------------------------

float physics_detail::Affine2::Scale() const {
  // The columns are the images of the two axes. A scale of (2, 3) gives lengths 2 and 3, so a
  // radius of 0.5 becomes 1.5.
  return std::max(std::sqrt(m00 * m00 + m10 * m10), std::sqrt(m01 * m01 + m11 * m11));
}

bool physics_detail::Affine2::Near(const Affine2& o) const {
  return engine::Near(m00, o.m00) && engine::Near(m01, o.m01) && engine::Near(m10, o.m10) &&
         engine::Near(m11, o.m11) && engine::Near(t, o.t);
}

// --- Contacts ------------------------------------------------------------------------------------------

void physics_detail::ContactRecorder::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  auto* ca = reinterpret_cast<Collider*>(fa->GetUserData().pointer);
  auto* cb = reinterpret_cast<Collider*>(fb->GetUserData().pointer);
  if (!ca || !cb) return;
  b2Body* ba = fa->GetBody();
  b2Body* bb = fb->GetBody();
  ContactRecord r;
  r.a = ca;
  r.b = cb;
  r.trigger = fa->IsSensor() || fb->IsSensor();
  // Collide() runs before Solve(): these are the velocities the bodies arrive with.
  r.centreVelocityA = ba->GetLinearVelocity();
  r.centreVelocityB = bb->GetLinearVelocity();
  r.positionA = ba->GetPosition();
  r.positionB = bb->GetPosition();
  if (!r.trigger) {
    b2WorldManifold world;
    contact->GetWorldManifold(&world);
    r.pointCount = contact->GetManifold()->pointCount;
    r.normal = world.normal;
    for (int i = 0; i < r.pointCount; ++i) {
      r.points[i] = world.points[i];
      r.separations[i] = world.separations[i];
      r.velocityA[i] = ba->GetLinearVelocityFromWorldPoint(world.points[i]);
      r.velocityB[i] = bb->GetLinearVelocityFromWorldPoint(world.points[i]);
    }
  }
  records.push_back(r);
}

void physics_detail::ContactRecorder::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
  if (pushed.empty() || oldManifold->pointCount == 0) return;  // a touch beginning now: BeginContact has it
  b2Body* ba = contact->GetFixtureA()->GetBody();
  b2Body* bb = contact->GetFixtureB()->GetBody();
  if (std::find(pushed.begin(), pushed.end(), ba) == pushed.end() &&
      std::find(pushed.begin(), pushed.end(), bb) == pushed.end())
    return;
  if (contact->GetManifold()->pointCount == 0 ||
      std::find(renewed.begin(), renewed.end(), contact) != renewed.end())
    return;
  b2WorldManifold world;
  contact->GetWorldManifold(&world);
  const b2Vec2 closing = bb->GetLinearVelocityFromWorldPoint(world.points[0]) -
                         ba->GetLinearVelocityFromWorldPoint(world.points[0]);
  if (b2Dot(closing, world.normal) > -kHitSpeed) return;
  renewed.push_back(contact);
  BeginContact(contact);
}

// --- PhysicsWorld --------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
  b2World world{b2Vec2(0.0f, -9.81f)};
  physics_detail::ContactRecorder recorder;
  // Does not own the links: each belongs to a RigidBody or, for a static body, to a ColliderLink.
  // bodies[i]->index == i must hold, as DestroyLink finds the slot through it.
  std::vector<BodyLink*> bodies;
  std::vector<Ref<Collider>> orphans;  // colliders whose body went away; attached anew before the next step

  BodyLink* CreateLink(PhysicsWorld& owner, SceneObject& object, const b2BodyDef& def) {
    auto* link = new BodyLink();
    Frame f = FrameOf(object.GetTransform());
    b2BodyDef d = def;
    d.position = ToB2(f.position);
    d.angle = f.angle;
    link->body = world.CreateBody(&d);
    link->object = &object;
    link->world = &owner;
    link->syncedVersion = object.GetTransform().Version();
    link->syncedPosition = f.position;
    link->syncedAngle = f.angle;
    link->stepFrom = link->stepTo = f.position;
    link->index = bodies.size();
    bodies.push_back(link);
    return link;
  }

  void DestroyLink(BodyLink* link) {
    assert(!world.IsLocked() &&
           "physics bodies cannot be destroyed during the step; act in the contact hooks");
    link->object->GetTransform().DrawOffset({});
    BodyLink* last = bodies.back();
    bodies[link->index] = last;
    last->index = link->index;
    bodies.pop_back();
    world.DestroyBody(link->body);
    delete link;
  }

  void PushToObject(BodyLink& link) {
    b2Vec2 p = link.body->GetPosition();
    float angle = link.body->GetAngle();
    Vec2 position = FromB2(p);
    // Exact comparison is intended: a sleeping body returns the same numbers, and leaving the
    // Transform alone keeps its version unchanged.
    if (position.x == link.syncedPosition.x && position.y == link.syncedPosition.y &&
        angle == link.syncedAngle)
      return;
    Transform& t = link.object->GetTransform();
    t.Position({position.x, position.y, t.Position().z});
    if (angle != link.syncedAngle) {
      // Turning about the world's z axis keeps whatever else the rotation holds, such as a mirror.
      Quat turn = Quat::AngleAxis((angle - link.syncedAngle) * kRadToDeg, {0, 0, 1});
      t.Rotation(turn * t.Rotation());
    }
    link.syncedPosition = position;
    link.syncedAngle = angle;
    // Taken after the writes above, otherwise the next Step would mistake this push for a move by
    // code and teleport the body. The loop below does the same for colliders on child objects.
    link.syncedVersion = t.Version();
    for (Collider* c : link.colliders)
      if (&c->Object() != link.object) Bridge::SyncedVersion(*c) = c->GetTransform().Version();
  }
};

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {
  // Box2D keeps the raw pointer; world and recorder both live in Impl, whose address is fixed.
  _impl->world.SetContactListener(&_impl->recorder);
}

PhysicsWorld::~PhysicsWorld() {
  // Components release their bodies when their objects go, which happens before the World's statics.
  assert(_impl->bodies.empty() && "a physics body outlived its component");
}

PhysicsWorld& PhysicsWorld::Current() { return Statics<PhysicsWorld>(); }

Vec2 PhysicsWorld::Gravity() const { return FromB2(_impl->world.GetGravity()); }
void PhysicsWorld::Gravity(Vec2 gravity) { _impl->world.SetGravity(ToB2(gravity)); }
float PhysicsWorld::FixedStep() { return Time::kFixedStep; }

void PhysicsWorld::Step(float dt) {
  Impl& impl = *_impl;
  auto orphans = std::move(impl.orphans);
  impl.orphans.clear();
  for (const Ref<Collider>& ref : orphans)
    if (Collider* c = ref.Get(); c && c->IsActiveAndEnabled() && !Bridge::IsAttached(*c)) Bridge::Attach(*c);

  for (BodyLink* link : impl.bodies) {
    if (!link->body->IsEnabled()) continue;
    if (link->object->GetTransform().Version() != link->syncedVersion) Bridge::PullFromObject(*link);
    for (Collider* c : link->colliders)
      if (&c->Object() != link->object && c->GetTransform().Version() != Bridge::SyncedVersion(*c))
        Bridge::Reshape(*c);
    if (link->rigidbody && Bridge::ApplyPendingForce(*link->rigidbody, dt))
      impl.recorder.pushed.push_back(link->body);
    link->stepFrom = FromB2(link->body->GetPosition());
  }

  impl.world.Step(dt, kVelocityIterations, kPositionIterations);
  impl.recorder.pushed.clear();
  impl.recorder.renewed.clear();

  for (BodyLink* link : impl.bodies)
    if (link->body->GetType() != b2_staticBody && link->body->IsEnabled()) {
      impl.PushToObject(*link);
      link->stepTo = FromB2(link->body->GetPosition());
    }
}

void PhysicsWorld::PlaceForDrawing(float fraction) {
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  for (BodyLink* link : _impl->bodies) {
    if (link->body->GetType() == b2_staticBody) continue;
    Transform& t = link->object->GetTransform();
    // Moved by code since the step (a teleport, a walk) or not stepped since it was enabled: shown as it is.
    const bool stepped =
        link->body->IsEnabled() && t.Version() == link->syncedVersion && link->stepTo == link->syncedPosition;
    const Vec2 behind = stepped ? (link->stepFrom - link->stepTo) * (1 - fraction) : Vec2{};
    t.DrawOffset({behind.x, behind.y, 0});
  }
}

void PhysicsWorld::DeliverContacts() {
  // Moved out so that the loop runs over a list no handler can reach.
  auto records = std::move(_impl->recorder.records);
  _impl->recorder.records.clear();
  for (const ContactRecord& r : records) {
    // Each side is checked again before it hears: an earlier handler may have deactivated or destroyed it.
    auto live = [&](const Ref<Collider>& ref) {
      Collider* c = ref.Get();
      return c && c->IsActiveAndEnabled() ? c : nullptr;
    };
    Collider* a = live(r.a);
    Collider* b = live(r.b);
    if (!a || !b) continue;
    if (r.trigger) {
      Notify(*a, [&](Component& c) {
        if (Collider* other = live(r.b)) c.OnTriggerEnter(*other);
      });
      // A's handlers may have destroyed either side, so both are looked up again before B's object
      // is told.
      if ((a = live(r.a)) && (b = live(r.b)))
        Notify(*b, [&](Component& c) {
          if (Collider* other = live(r.a)) c.OnTriggerEnter(*other);
        });
      continue;
    }
    Collision forA = CollisionFor(r, true, *a, *b);
    Notify(*a, [&](Component& c) {
      if (live(r.b)) c.OnCollisionBegin(forA);
    });
    if (!(a = live(r.a)) || !(b = live(r.b))) continue;
    // Built only now, so that its collider and body pointers reflect what A's handlers left; the
    // velocities still come from the record.
    Collision forB = CollisionFor(r, false, *b, *a);
    Notify(*b, [&](Component& c) {
      if (live(r.a)) c.OnCollisionBegin(forB);
    });
  }
}

// --- Bridge: bodies and fixtures -------------------------------------------------------------------------

b2World& Bridge::B2(PhysicsWorld& world) { return world._impl->world; }

// Safe to call repeatedly: an existing body is returned as it is. A new one has no fixtures yet,
// so the ApplyMass here sets the bare mass and Attach runs it again once shapes exist.
BodyLink& Bridge::EnsureBody(RigidBody& rb) {
  if (rb._link) return *rb._link;
  PhysicsWorld& world = rb.GetWorld().Statics().Get<PhysicsWorld>();
  assert(!world._impl->world.IsLocked() && "physics bodies cannot be created during the step");
  b2BodyDef def;
  def.type = ToB2(rb._bodyType);
  def.gravityScale = rb._gravityScale;
  def.fixedRotation = rb._fixedRotation;
  def.linearDamping = rb._linearDrag;
  def.angularDamping = rb._angularDrag;
  def.enabled = rb.IsActiveAndEnabled();
  rb._link.reset(world._impl->CreateLink(world, rb.Object(), def));
  rb._link->rigidbody = &rb;
  ApplyMass(rb);
  return *rb._link;
}

void Bridge::ReleaseBody(RigidBody& rb) {
  if (!rb._link) return;
  // Ownership is released rather than reset because DestroyLink deletes the link itself.
  BodyLink* link = rb._link.release();
  PhysicsWorld::Impl& impl = *link->world->_impl;
  // Box2D takes the fixtures with the body; colliders that stay find a new body before the next step.
  for (Collider* c : link->colliders) {
    c->_link->fixtures.clear();
    c->_link->bodyShapes.clear();
    c->_link->body = nullptr;
    impl.orphans.emplace_back(c);
  }
  impl.DestroyLink(link);
}

// Has to run after every change of fixtures, since creating or destroying one makes Box2D
// recompute the mass from density. Bodies that are not dynamic have no mass to set.
void Bridge::ApplyMass(RigidBody& rb) {
  if (!rb._link || rb._bodyType != BodyType::Dynamic) return;
  b2Body* body = rb._link->body;
  body->ResetMassData();  // the shapes at density 1: their centroid and how their inertia is spread
  b2MassData shapes;
  body->GetMassData(&shapes);
  // Edges have no area and contribute neither mass nor inertia, so a body made only of them takes
  // its origin as the centre.
  const bool hasArea = body->GetFixtureList() && shapes.mass > 0 && shapes.I > 0;
  b2MassData data;
  data.mass = rb._mass;
  data.center = rb._centerOfMass ? ToB2(*rb._centerOfMass) : (hasArea ? shapes.center : b2Vec2(0, 0));
  // Box2D keeps inertia about the body origin; move the shapes' inertia to the centre, rescale it to the
  // mass.
  float centralInertia =
      hasArea ? (shapes.I - shapes.mass * b2Dot(shapes.center, shapes.center)) * (rb._mass / shapes.mass)
              : 0.0f;
  data.I = centralInertia > 0 ? centralInertia + data.mass * b2Dot(data.center, data.center) : 0.0f;
  body->SetMassData(&data);
}

// Does nothing when already attached. The steps depend on each other: the body gives the
// placement, the placement gives the body-space shapes, those give the fixtures, and the fixtures
// decide how the mass is spread.
void Bridge::Attach(Collider& c) {
  if (!c._link) c._link = std::make_unique<ColliderLink>();
  ColliderLink& cl = *c._link;
  if (cl.body) return;
  RigidBody* rb = c.AttachedRigidBody();
  if (rb) {
    cl.body = &EnsureBody(*rb);
  } else {
    if (!cl.ownBody) {
      PhysicsWorld& world = c.GetWorld().Statics().Get<PhysicsWorld>();
      b2BodyDef def;
      def.type = b2_staticBody;
      cl.ownBody.reset(world._impl->CreateLink(world, c.Object(), def));
    }
    cl.body = cl.ownBody.get();
  }
  assert(!B2(*cl.body->world).IsLocked() && "colliders cannot be attached during the step");
  cl.body->colliders.push_back(&c);
  cl.toBody = AffineFor(c.Object(), *cl.body);
  cl.syncedVersion = c.GetTransform().Version();
  cl.bodyShapes = BodyShapes(c, cl.toBody);
  CreateFixtures(c, cl);
  if (rb) ApplyMass(*rb);
}

void Bridge::Detach(Collider& c) {
  if (!c._link || !c._link->body) return;
  ColliderLink& cl = *c._link;
  BodyLink& body = *cl.body;
  assert(!B2(*body.world).IsLocked() &&
         "colliders cannot be detached during the step; act in the contact hooks");
  // Must precede clearing cl.body, through which the fixtures are reached.
  DestroyFixtures(cl);
  std::erase(body.colliders, &c);
  cl.body = nullptr;
  cl.bodyShapes.clear();
  // A static body exists for this one collider and goes with it. A RigidBody's body stays, and its
  // centre and inertia are worked out anew from the remaining shapes.
  if (cl.ownBody) {
    BodyLink* own = cl.ownBody.release();
    own->world->_impl->DestroyLink(own);
  } else if (body.rigidbody) {
    ApplyMass(*body.rigidbody);
  }
}

// Needs an attached collider. The version is stored before the early returns, so a move that
// changes nothing is examined once and not again in each step.
void Bridge::Reshape(Collider& c) {
  ColliderLink& cl = *c._link;
  cl.syncedVersion = c.GetTransform().Version();
  Affine2 toBody = AffineFor(c.Object(), *cl.body);
  if (toBody.Near(cl.toBody)) return;
  cl.toBody = toBody;
  // Rebuilding drops the fixture's contacts, and a touch that goes on would begin again: rebuild only when
  // the shape really changed (a mirror leaves a centred circle as it was).
  std::vector<ColliderShape> shapes = BodyShapes(c, toBody);
  if (SameShapes(shapes, cl.bodyShapes)) return;
  DestroyFixtures(cl);
  cl.bodyShapes = std::move(shapes);
  CreateFixtures(c, cl);
  if (cl.body->rigidbody) ApplyMass(*cl.body->rigidbody);
}

// A teleport: Box2D keeps the body's velocity.
void Bridge::PullFromObject(BodyLink& link) {
  Frame f = FrameOf(link.object->GetTransform());
  link.body->SetTransform(ToB2(f.position), f.angle);
  // A sleeping body moved into the air would otherwise hang there until something touched it.
  if (link.body->GetType() != b2_staticBody) link.body->SetAwake(true);
  link.syncedPosition = f.position;
  link.syncedAngle = f.angle;
  link.syncedVersion = link.object->GetTransform().Version();
  for (Collider* c : link.colliders) Reshape(*c);
}

bool Bridge::ApplyPendingForce(RigidBody& rb, float dt) {
  if (!rb._hasPendingForce) return false;
  // Exactly what the force would add over the step (no damping acts on the body's own velocity first), but
  // before the step's contacts are updated rather than inside the solver.
  rb._link->body->ApplyLinearImpulseToCenter(ToB2(rb._pendingForce * dt), true);
  rb._pendingForce = {};
  rb._hasPendingForce = false;
  return true;
}

uint64_t& Bridge::SyncedVersion(Collider& c) { return c._link->syncedVersion; }

}  // namespace engine
