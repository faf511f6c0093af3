// The game's tests run with the game's component types and its part of the trace.
#include "game/game_registry.h"
#include "support/test_app.h"

namespace testing_support {

const engine::ComponentRegistry& DefaultRegistry() { return velmora::GameRegistry(); }
engine::GameHooks DefaultHooks() { return velmora::MakeGameHooks(); }

}  // namespace testing_support
