#include "engine/assets/component_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
  registry.Add<RigidBody>("RigidBody");
  registry.Add<CircleCollider>("CircleCollider");
  registry.Add<BoxCollider>("BoxCollider");
  registry.Add<PolygonCollider>("PolygonCollider");
  registry.Add<EdgeCollider>("EdgeCollider");
}

}  // namespace engine
