/*
 * Maps each switch to its saved value and passes the saved values on to audio and vibration. Set
 * writes first and then calls Apply, which reads all three back, so the outputs follow what is
 * stored.
 */
#include "ui/game_settings.h"

#include "audio/audio_settings.h"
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

void GameSettings::Apply() {
  AudioSettings::MusicOn(IsOn(Switch::Music));
  AudioSettings::SoundOn(IsOn(Switch::Sound));
  // The plug-in takes a mute flag, so the switch is inverted: vibration on gives IsMute(false).
  VibratePlugin::Instance().IsMute(!IsOn(Switch::Vibration));
}

}  // namespace velmora
