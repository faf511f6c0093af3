/*
 * Works out the rectangle of a placed stage from its authored limits and its geometry. Three sides
 * are camera limits pushed outwards by kMargin; the bottom comes from a walk over the solid
 * colliders under the stage's root. Each side is finally stretched to include the start point, so
 * Contains holds for it.
 */
#include "game/stage_bounds.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/stage_data.h"

namespace velmora {

namespace {

// The lowest world y of any solid shape under `root`, leaving out moving bodies (the rabbit itself);
// `fallback` when there is none.
float LowestSolid(const engine::SceneObject& root, float fallback) {
  float lowest = fallback;
  bool found = false;
  for (const engine::Collider* c : root.GetAllInChildren<engine::Collider>()) {
    if (c->isTrigger) continue;
    if (const engine::RigidBody* body = c->AttachedRigidBody();
        body && body->Type() == engine::BodyType::Dynamic)
      continue;
    const engine::Transform& t = c->GetTransform();
    for (const engine::ColliderShape& shape : c->Shapes()) {
      // The first point replaces the fallback even when it is higher, so the result can lie above
      // limitDown.
      auto take = [&](engine::Vec2 local) {
        float y = t.TransformPoint({local.x, local.y, 0}).y;
        lowest = found ? std::min(lowest, y) : y;
        found = true;
      };
      if (shape.kind == engine::ColliderShape::Kind::Circle)
        take(shape.center - engine::Vec2{0, shape.radius});
      for (engine::Vec2 p : shape.points) take(p);
    }
  }
  return lowest;
}

}  // namespace

StageBounds StageBounds::Of(const StageData& stage, engine::Vec2 start) {
  StageBounds b;
  b.left = std::min(stage.limitLeft - kMargin, start.x);
  b.right = std::max(stage.limitRight + kMargin, start.x);
  b.top = std::max(stage.limitUp + kMargin, start.y);
  const float ground = LowestSolid(stage.Object(), stage.limitDown);
  // With limitDown -5, ground at -7 gives -9, while ground at -3 gives -7.
  b.bottom = std::min(std::min(ground, stage.limitDown) - kBelowGround, start.y);
  return b;
}

}  // namespace velmora
