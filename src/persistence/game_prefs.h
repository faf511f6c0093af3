// GamePrefs: the game's access point to its saved values, one InternalGamePrefs under the storage key
// "GamePrefs", created on first use and kept in engine::Statics for the rest of the process. Every set writes
// through when it changes a value.
#pragma once

#include <cstdint>
#include <string>

#include "persistence/internal_game_prefs.h"

namespace velmora {

class GamePrefs {
 public:
  GamePrefs() = delete;

  static constexpr const char* kStorageKey = "GamePrefs";

  static void SetInt(const std::string& name, int32_t value) { Prefs().SetInt(name, value, true); }
  /// With `flash` false the change stays in memory until the next Flash (several values in one write).
  static void SetInt(const std::string& name, int32_t value, bool flash) {
    Prefs().SetInt(name, value, flash);
  }
  static void Flash() { Prefs().Flash(); }
  /// The stored integer, or 0.
  static int32_t GetInt(const std::string& name) { return Prefs().GetInt(name, 0); }
  /// The stored value, or `otherwise` when none is stored.
  static int32_t GetInt(const std::string& name, int32_t otherwise) {
    return Prefs().GetInt(name, otherwise);
  }
  static void SetString(const std::string& name, const std::string& value) {
    Prefs().SetString(name, value, true);
  }
  /// The stored text, or "".
  static std::string GetString(const std::string& name) { return Prefs().GetString(name); }

 private:
  struct State {
    InternalGamePrefs prefs{kStorageKey};
  };
  static InternalGamePrefs& Prefs();
};

}  // namespace velmora
