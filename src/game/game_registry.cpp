#include "game/game_registry.h"

namespace velmora {

void RegisterGameComponents(engine::ComponentRegistry& registry) { engine::RegisterEngineComponents(registry); }

engine::GameHooks MakeGameHooks() { return {}; }

}  // namespace velmora
