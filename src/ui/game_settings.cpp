#include "ui/game_settings.h"

#include <algorithm>

#include "audio/audio_settings.h"
#include "engine/assets/localization.h"
#include "engine/core/environment.h"
#include "engine/core/statics.h"
#include "persistence/save_data_manager.h"
#include "vibration/vibrate_plugin.h"

namespace velmora {

bool GameSettings::IsOn(Switch which) {
  SaveDataManager& save = SaveDataManager::Instance();
  switch (which) {
    case Switch::Music:
      return save.IsMusicOn();
    case Switch::Sound:
      return save.IsSoundOn();
    case Switch::Vibration:
      return save.IsVibrationOn();
  }
  return true;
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
  engine::Localization::Language(LanguageFor(ChosenLanguage()));
}

std::string GameSettings::LanguageFor(const std::string& choice) {
  if (!choice.empty()) return choice;
  return engine::Localization::Match(engine::Statics<engine::Environment>().languages);
}

void GameSettings::Apply() {
  engine::Localization::Language(LanguageFor(ChosenLanguage()));
  AudioSettings::MusicOn(IsOn(Switch::Music));
  AudioSettings::SoundOn(IsOn(Switch::Sound));
  VibratePlugin::Instance().IsMute(!IsOn(Switch::Vibration));
}

}  // namespace velmora
