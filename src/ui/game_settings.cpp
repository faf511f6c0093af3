/*
 * Keeps the settings in two stores and pushes them out to the systems they affect. Music, sound,
 * vibration and language go through SaveDataManager; the three accessibility switches are
 * GamePrefs integers. Set and Level write the store first and then call Apply, which reads the
 * stored values back and hands them to the localization, audio, canvas and vibration code.
 */
#include "ui/game_settings.h"

#include <algorithm>

#include "audio/audio_settings.h"
#include "engine/assets/localization.h"
#include "engine/core/environment.h"
#include "engine/core/statics.h"
#include "engine/widgets/canvas.h"
#include "persistence/game_prefs.h"
#include "persistence/save_data_manager.h"
#include "vibration/vibrate_plugin.h"

namespace velmora {

namespace {
// Accessibility choices in the save record, after the names SaveDataManager keeps.
constexpr const char* kReducedMotion = "reduced_motion";
constexpr const char* kLargerText = "larger_text";
constexpr const char* kLeftHanded = "left_handed";
}  // namespace

bool GameSettings::IsOn(Switch which) {
  SaveDataManager& save = SaveDataManager::Instance();
  switch (which) {
    case Switch::Music:
      return save.IsMusicOn();
    case Switch::Sound:
      return save.IsSoundOn();
    case Switch::Vibration:
      return save.IsVibrationOn();
    case Switch::ReducedMotion: {
      // Unset follows the system's preference (the browser's prefers-reduced-motion).
      const int32_t stored = GamePrefs::GetInt(kReducedMotion, -1);
      // A stored value of -1 means no choice was made, and the system's preference decides. A
      // stored 0 keeps motion full even where the system asks for less, and 1 reduces it.
      return stored < 0 ? engine::Statics<engine::Environment>().prefersReducedMotion : stored != 0;
    }
    case Switch::LargerText:
      return GamePrefs::GetInt(kLargerText) != 0;
    case Switch::LeftHanded:
      return GamePrefs::GetInt(kLeftHanded) != 0;
  }
  return true;
}

int GameSettings::Level(Switch which) {
  SaveDataManager& save = SaveDataManager::Instance();
  if (which == Switch::Music) return save.IsMusicOn() ? save.MusicLevel() : 0;
  if (which == Switch::Sound) return save.IsSoundOn() ? save.SoundLevel() : 0;
  // Switches without a level read as full or nothing, the values that Level(which, percent) turns
  // back into on and off.
  return IsOn(which) ? 100 : 0;
}

void GameSettings::Level(Switch which, int percent) {
  SaveDataManager& save = SaveDataManager::Instance();
  percent = std::clamp(percent, 0, 100);
  if (which == Switch::Music) {
    // At 0 only the switch is written. From a level of 60, percent 0 leaves 60 stored, and
    // Set(Switch::Music, true) brings it back.
    if (percent > 0) save.MusicLevel(percent);
    save.IsMusicOn(percent > 0);
  } else if (which == Switch::Sound) {
    if (percent > 0) save.SoundLevel(percent);
    save.IsSoundOn(percent > 0);
  } else {
    // Set calls Apply itself, so this branch returns before the call below.
    Set(which, percent > 0);
    return;
  }
  Apply();
}

void GameSettings::Set(Switch which, bool on) {
  SaveDataManager& save = SaveDataManager::Instance();
  switch (which) {
    case Switch::Music:
      save.IsMusicOn(on);
      break;
    case Switch::Sound:
      save.IsSoundOn(on);
      break;
    case Switch::Vibration:
      save.IsVibrationOn(on);
      break;
    case Switch::ReducedMotion:
      GamePrefs::SetInt(kReducedMotion, on ? 1 : 0);
      break;
    case Switch::LargerText:
      GamePrefs::SetInt(kLargerText, on ? 1 : 0);
      break;
    case Switch::LeftHanded:
      GamePrefs::SetInt(kLeftHanded, on ? 1 : 0);
      break;
  }
  Apply();
}

std::string GameSettings::ChosenLanguage() {
  const std::string code = SaveDataManager::Instance().Language();
  const auto& shipped = engine::Localization::Languages();
  // A code this build does not ship (a later one's, or a damaged save) follows the system again.
  return std::find(shipped.begin(), shipped.end(), code) != shipped.end() ? code : std::string();
}

void GameSettings::ChooseLanguage(const std::string& code) {
  SaveDataManager::Instance().Language(code);
  // Goes back through ChosenLanguage, so a code this build does not ship shows the system's match
  // instead.
  engine::Localization::Language(LanguageFor(ChosenLanguage()));
}

std::string GameSettings::LanguageFor(const std::string& choice) {
  if (!choice.empty()) return choice;
  return engine::Localization::Match(engine::Statics<engine::Environment>().languages);
}

void GameSettings::Apply() {
  engine::Localization::Language(LanguageFor(ChosenLanguage()));
  SaveDataManager& save = SaveDataManager::Instance();
  // Levels are stored in per cent and passed as fractions, 60 as 0.6. They go out whatever the
  // switches say, since on and off are passed separately.
  AudioSettings::MusicLevel(static_cast<float>(save.MusicLevel()) / 100.0f);
  AudioSettings::SoundLevel(static_cast<float>(save.SoundLevel()) / 100.0f);
  AudioSettings::MusicOn(IsOn(Switch::Music));
  AudioSettings::SoundOn(IsOn(Switch::Sound));
  engine::Canvas::UiScale(IsOn(Switch::LargerText) ? kLargerTextScale : 1.0f);
  VibratePlugin::Instance().IsMute(!IsOn(Switch::Vibration));
}

}  // namespace velmora
