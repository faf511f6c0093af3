// One run of the game for persistence tests: a fresh World (a fresh process) whose data folder is `folder`.
// Two PrefsWorlds in turn over one folder are a restart.
#pragma once

#include <string>

#include "engine/assets/component_registry.h"
#include "engine/core/environment.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "engine/storage/preference_store.h"

namespace testing_support {

class PrefsWorld {
 public:
  explicit PrefsWorld(const std::string& folder) { engine::Statics<engine::Environment>().dataDir = folder; }

  /// The text stored under `key` as the next run would read it from disk.
  static std::string StoredOnDisk(const std::string& folder, const std::string& key) {
    return engine::PreferenceStore(folder).GetString(key);
  }
  static bool StoredOnDiskHas(const std::string& folder, const std::string& key) {
    return engine::PreferenceStore(folder).HasKey(key);
  }
  static int Lines(engine::LogLevel level) {
    int n = 0;
    for (const auto& line : engine::Log::Lines()) n += line.level == level;
    return n;
  }

 private:
  engine::ComponentRegistry _registry;
  engine::World _world{_registry};
};

}  // namespace testing_support
