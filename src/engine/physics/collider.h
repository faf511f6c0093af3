// Collider: the base of the 2D shapes that give a body something to touch. A collider belongs to the nearest
// RigidBody on its object or its parents; without one it gets a static body of its own that follows its
// object. A trigger (isTrigger) detects overlaps without pushing back and reports OnTriggerEnter instead of
// OnCollisionBegin. Deactivating the object removes the shapes from the simulation; reactivating restores
// them.
//
// Fields are read when the collider is attached (on activation); after changing one at run time, call
// Refresh().
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RigidBody;
namespace physics_detail {
struct ColliderLink;
struct Bridge;
}  // namespace physics_detail

/// One convex piece of a collider, in its object's own space (offset included).
struct ColliderShape {
  enum class Kind { Circle, Polygon, Chain };
  Kind kind = Kind::Circle;
  Vec2 center;               // circle
  float radius = 0;          // circle
  std::vector<Vec2> points;  // polygon: convex, at most 8, counter-clockwise; chain: 2 or more
  bool closed = false;       // chain: the last point joins the first
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger = false;
  Vec2 offset;            // displacement of the shape from the object's origin, in the object's units
  float friction = 0.4f;  // Coulomb coefficient, combined with the other shape's as √(a·b)
  float bounciness = 0;   // restitution: 0 stops dead, 1 bounces back at full speed
  /// 0 to 15: colliders touch (and trigger) only colliders of their own layer, so two copies of a scene can
  /// play in the same place without meeting. Read when the collider joins its body (activation).
  int layer = 0;

  /// The body this collider is part of: the nearest RigidBody on its object or parents, or null.
  RigidBody* AttachedRigidBody() const;
  /// Rebuilds the shapes from the fields.
  void Refresh();
  /// The shapes this collider stands for, in its object's own space; empty for unusable data (logged).
  virtual std::vector<ColliderShape> Shapes() const = 0;

  static void Describe(Fields& f);

  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroy() override;

 private:
  friend struct physics_detail::Bridge;
  std::unique_ptr<physics_detail::ColliderLink> _link;
};

class CircleCollider : public Collider {
 public:
  float radius = 0.5f;

  std::vector<ColliderShape> Shapes() const override;
  static void Describe(Fields& f);
};

class BoxCollider : public Collider {
 public:
  Vec2 size{1, 1};
  float angle = 0;  // degrees, counter-clockwise about the box's centre

  std::vector<ColliderShape> Shapes() const override;
  static void Describe(Fields& f);
};

/// Any simple polygon (convex or not, either winding); concave outlines are split into convex pieces.
/// A self-crossing outline is rejected with an error in the log and gives no shape; so does an empty one,
/// silently, as a collider added by code has no outline until it is set (then call Refresh()).
class PolygonCollider : public Collider {
 public:
  std::vector<Vec2> points;

  std::vector<ColliderShape> Shapes() const override;
  static void Describe(Fields& f);
};

/// A line through `points`, touchable from both sides; `closed` joins the last point to the first.
class EdgeCollider : public Collider {
 public:
  std::vector<Vec2> points;
  bool closed = false;

  std::vector<ColliderShape> Shapes() const override;
  static void Describe(Fields& f);
};

}  // namespace engine
