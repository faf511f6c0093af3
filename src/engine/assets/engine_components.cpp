/*
 * Registers AudioSource, the one component type added by this function.
 */
#include "engine/assets/component_registry.h"
#include "engine/audio/audio_source.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) { registry.Add<AudioSource>("AudioSource"); }

}  // namespace engine
