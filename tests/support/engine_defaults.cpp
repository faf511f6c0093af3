// The engine's tests run without the game.
#include "support/test_app.h"

namespace testing_support {

const engine::ComponentRegistry& DefaultRegistry() { return EngineRegistry(); }
engine::GameHooks DefaultHooks() { return {}; }

}  // namespace testing_support
