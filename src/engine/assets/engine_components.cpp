#include "engine/assets/component_registry.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry&) {}

}  // namespace engine
