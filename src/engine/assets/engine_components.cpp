#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/assets/component_registry.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
  registry.Add<Animator>("Animator");
  registry.Add<ParticleSystem>("ParticleSystem");
}

}  // namespace engine
