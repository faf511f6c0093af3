// GameSettings: the player's music, sound-effect and vibration switches and language, stored with the save
// data and applied at once to the audio manager, the vibration plug-in and the shown texts. `--mute` still
// wins: switches only ever silence.
#pragma once

#include <string>

namespace velmora {

class GameSettings {
 public:
  GameSettings() = delete;

  enum class Switch { Music, Sound, Vibration, ReducedMotion, LargerText, LeftHanded };

  static bool IsOn(Switch which);
  /// Stores the switch and applies it at once.
  static void Set(Switch which, bool on);
  /// The player's music or sound-effect level in per cent as a slider shows it: 0 while switched off.
  static int Level(Switch which);
  /// A slider's level: 0 switches the sound off and keeps the last level; above 0 switches it on at that
  /// level.
  static void Level(Switch which, int percent);

  /// Applies every stored switch (at scene start, and after the title unmutes the vibration plug-in).
  static void Apply();

  /// The chosen language's code; "" follows the system's (or the browser's) preference.
  static std::string ChosenLanguage();
  /// Stores the choice ("" for the system's) and shows the texts in it at once.
  static void ChooseLanguage(const std::string& code);
  /// The language texts show in for a choice: the choice itself, or the best match of the system's list.
  static std::string LanguageFor(const std::string& choice);

  /// How much larger the UI draws with the larger-text option on.
  static constexpr float kLargerTextScale = 1.15f;
};

}  // namespace velmora
