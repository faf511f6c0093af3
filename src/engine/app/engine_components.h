// The engine's own component types, registered by the app layer: it is the one layer that sees every
// subsystem, so the registry (in assets, below them) never has to.
#pragma once

#include "engine/assets/component_registry.h"

namespace engine {

/// Adds the engine's own component types (colliders, renderers, widgets, ...).
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
