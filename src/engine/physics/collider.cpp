/*
 * Ties each collider's attachment to its component's life and turns its fields into ColliderShape
 * lists. Activation calls Bridge::Attach, which asks Shapes() for the pieces, maps them into body
 * space and builds Box2D fixtures from them; Bridge::Reshape asks again when the placement on the
 * body changes. An empty list still leaves the collider attached, only without fixtures, so a
 * later Refresh() can give it some.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/polygon_decomposition.h"

namespace engine {

using physics_detail::Bridge;

namespace {
void Complain(const Collider& c, const char* type, const std::string& problem) {
  Log::Error(std::string(type) + " on \"" + c.Object().Name() + "\": " + problem);
}
}  // namespace

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// ColliderLink, which the header only declares.
Collider::Collider() = default;
Collider::~Collider() { Bridge::Detach(*this); }

void Collider::Describe(Fields& f) {
  Component::Describe(f);
  f("isTrigger", &Collider::isTrigger);
  f("offset", &Collider::offset);
  f("friction", &Collider::friction);
  f("bounciness", &Collider::bounciness);
  f("layer", &Collider::layer);
}

RigidBody* Collider::AttachedRigidBody() const { return Object().GetInParent<RigidBody>(); }

// Detaching first is essential, as Attach returns at once while a body is linked. An unattached
// collider needs nothing: its fields are read on activation.
void Collider::Refresh() {
  if (!Bridge::IsAttached(*this)) return;
  Bridge::Detach(*this);
  Bridge::Attach(*this);
}

void Collider::OnActivate() { Bridge::Attach(*this); }
void Collider::OnDeactivate() { Bridge::Detach(*this); }
void Collider::OnDestroy() { Bridge::Detach(*this); }

// --- Shapes ----------------------------------------------------------------------------------------------

void CircleCollider::Describe(Fields& f) {
  Collider::Describe(f);
  f("radius", &CircleCollider::radius);
}

std::vector<ColliderShape> CircleCollider::Shapes() const {
  // Written as a negation so that NaN is refused along with zero and negative values.
  if (!(radius > 0)) {
    Complain(*this, "CircleCollider", "radius must be above 0");
    return {};
  }
  ColliderShape s;
  s.kind = ColliderShape::Kind::Circle;
  s.center = offset;
  s.radius = radius;
  return {s};
}

void BoxCollider::Describe(Fields& f) {
  Collider::Describe(f);
  f("size", &BoxCollider::size);
  f("angle", &BoxCollider::angle);
}

std::vector<ColliderShape> BoxCollider::Shapes() const {
  if (!(size.x > 0 && size.y > 0)) {
    Complain(*this, "BoxCollider", "size must be above 0 in both directions");
    return {};
  }
  float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
  Vec2 h = size * 0.5f;
  ColliderShape box;
  box.kind = ColliderShape::Kind::Polygon;
  // Corners run counter-clockwise, and rotation keeps that order. With size (2, 1) and angle 90,
  // the corner (-1, -0.5) turns to (0.5, -1) before the offset is added.
  for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
    box.points.push_back(offset + Vec2{c * corner.x - s * corner.y, s * corner.x + c * corner.y});
  return {box};
}

void PolygonCollider::Describe(Fields& f) {
  Collider::Describe(f);
  f("points", &PolygonCollider::points);
}

std::vector<ColliderShape> PolygonCollider::Shapes() const {
  if (points.empty()) return {};  // added by code, outline still to come
  std::vector<std::vector<Vec2>> pieces;
  std::string error;
  if (!DecomposePolygon(points, b2_maxPolygonVertices, pieces, error)) {
    Complain(*this, "PolygonCollider", error);
    return {};
  }
  std::vector<ColliderShape> shapes;
  for (auto& piece : pieces) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Polygon;
    s.points = std::move(piece);
    // The outline is split before the offset is applied, so `points` itself stays unchanged.
    for (Vec2& p : s.points) p += offset;
    shapes.push_back(std::move(s));
  }
  return shapes;
}

void EdgeCollider::Describe(Fields& f) {
  Collider::Describe(f);
  f("points", &EdgeCollider::points);
  f("closed", &EdgeCollider::closed);
}

std::vector<ColliderShape> EdgeCollider::Shapes() const {
  if (points.empty()) return {};  // added by code, points still to come
  if (points.size() < 2) {
    Complain(*this, "EdgeCollider", "needs at least 2 points, has " + std::to_string(points.size()));
    return {};
  }
  ColliderShape s;
  s.kind = ColliderShape::Kind::Chain;
  // Four points give four edges when closed and three when open; with just two, CreateFixtures
  // ignores the flag and makes one edge.
  s.closed = closed;
  s.points = points;
  for (Vec2& p : s.points) p += offset;
  return {s};
}

}  // namespace engine
