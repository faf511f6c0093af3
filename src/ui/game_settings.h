// GameSettings: the player's music, sound-effect and vibration switches, stored with the save data and
// applied at once to the audio manager and the vibration plug-in. `--mute` still wins: switches only ever
// silence.
#pragma once

namespace velmora {

class GameSettings {
 public:
  GameSettings() = delete;

  enum class Switch { Music, Sound, Vibration };

  static bool IsOn(Switch which);
  /// Stores the switch and applies it at once.
  static void Set(Switch which, bool on);
  /// Applies every stored switch (at scene start, and after the title unmutes the vibration plug-in).
  static void Apply();
};

}  // namespace velmora
