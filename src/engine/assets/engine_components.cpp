#include "engine/assets/component_registry.h"
#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
  registry.Add<Camera>("Camera");
  registry.Add<SpriteRenderer>("SpriteRenderer");
  registry.Add<ShapeRenderer>("ShapeRenderer");
}

}  // namespace engine
