// The game's side of the program: its component types and what it adds to the trace.
#pragma once

#include "engine/app/app.h"
#include "engine/assets/component_registry.h"

namespace velmora {

/// Adds the engine's and the game's component types to `registry` (tests add their own types after them).
void RegisterGameComponents(engine::ComponentRegistry& registry);
/// The engine's and the game's types, registered on first use; read-only afterwards, so one serves every
/// World.
const engine::ComponentRegistry& GameRegistry();
/// What the game adds to the program (trace contents).
engine::GameHooks MakeGameHooks();

}  // namespace velmora
