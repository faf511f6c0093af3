// What every fuzz target shares: one World with the game's components, made on first use and kept for the
// process (a fresh World per input would cost more than most inputs), and in-memory files under Fuzz/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/game_registry.h"

namespace fuzz {

inline engine::World& SharedWorld() {
  static engine::World* world = [] {
    engine::Log::EchoToStderr(false);  // every input is a bad file; their messages are not the point
    return new engine::World(velmora::GameRegistry());
  }();
  return *world;
}

inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

/// Forgets what the last input loaded and the log lines it wrote, so inputs do not grow the process.
inline void Reset() {
  engine::Resources::Unload();
  engine::World::Current().LogSink().clear();
}

}  // namespace fuzz
