// Process-wide state of game and engine classes (singleton caches, registries, the preference record) lives
// in storage owned by the current World, so a fresh World is a fresh process and tests need no reset
// functions.
#pragma once

#include "engine/core/statics_store.h"
#include "engine/core/world.h"

namespace engine {

/// The current World's instance of T, created on first use.
template <class T>
T& Statics() {
  return World::Current().Statics().template Get<T>();
}

}  // namespace engine
