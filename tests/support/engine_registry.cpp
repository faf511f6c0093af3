/*
 * Builds the registry of the engine's own component types on first use and returns that same one
 * afterwards.
 */
#include "engine/app/engine_components.h"
#include "support/test_app.h"

namespace testing_support {

const engine::ComponentRegistry& EngineRegistry() {
  static const engine::ComponentRegistry registry = [] {
    engine::ComponentRegistry r;
    engine::RegisterEngineComponents(r);
    return r;
  }();
  return registry;
}

}  // namespace testing_support
