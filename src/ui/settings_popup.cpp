#include "ui/settings_popup.h"

#include "analytics/play_data.h"
#include "ui/game_settings.h"
#include "ui/popup_utility.h"
#include "vibration/vibrate_plugin.h"

namespace velmora {

void SettingsPopup::Describe(engine::Fields& f) {
  PopupBase::Describe(f);
  f("musicToggle", &SettingsPopup::musicToggle);
  f("soundToggle", &SettingsPopup::soundToggle);
  f("vibrationToggle", &SettingsPopup::vibrationToggle);
  f("playDataToggle", &SettingsPopup::playDataToggle);
  f("closeButton", &SettingsPopup::closeButton);
}

void SettingsPopup::Initialize() {
  using Switch = GameSettings::Switch;
  auto bind = [](const engine::Ref<engine::Toggle>& toggle, Switch which) {
    if (!toggle) return;
    toggle->SetIsOnWithoutNotify(GameSettings::IsOn(which));
    toggle->onValueChanged.AddListener([which](bool on) {
      GameSettings::Set(which, on);
      // Switching vibration on answers with one, so the player feels what was chosen.
      if (which == Switch::Vibration && on) VibratePlugin::Instance().Short();
    });
  };
  bind(musicToggle, Switch::Music);
  bind(soundToggle, Switch::Sound);
  bind(vibrationToggle, Switch::Vibration);
  if (engine::Toggle* share = playDataToggle.Get()) {
    share->SetIsOnWithoutNotify(PlayData::IsSharing());
    share->onValueChanged.AddListener([](bool on) { PlayData::Share(on); });
  }
  OnPress(closeButton, [this] { CloseThen(nullptr); });
  IsInitialized(true);
}

SettingsPopup* SettingsPopup::OpenOver() {
  SettingsPopup* popup = PopupUtility::CreatePopup<SettingsPopup>();
  if (popup) popup->Open();
  return popup;
}

}  // namespace velmora
