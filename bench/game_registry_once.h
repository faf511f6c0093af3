// The game's component registry, built once per benchmark program.
#pragma once

#include "engine/assets/component_registry.h"
#include "game/game_registry.h"

namespace bench {

inline const engine::ComponentRegistry& GameRegistry() {
  static const engine::ComponentRegistry registry = [] {
    engine::ComponentRegistry r;
    velmora::RegisterGameComponents(r);
    return r;
  }();
  return registry;
}

}  // namespace bench
