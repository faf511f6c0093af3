#include "ui/settings_popup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/localization.h"
#include "ui/game_settings.h"
#include "ui/popup_utility.h"
#include "vibration/vibrate_plugin.h"

namespace velmora {

void SettingsPopup::Describe(engine::Fields& f) {
  PopupBase::Describe(f);
  f("musicToggle", &SettingsPopup::musicToggle);
  f("soundToggle", &SettingsPopup::soundToggle);
  f("vibrationToggle", &SettingsPopup::vibrationToggle);
  f("musicSlider", &SettingsPopup::musicSlider);
  f("soundSlider", &SettingsPopup::soundSlider);
  f("reducedMotionToggle", &SettingsPopup::reducedMotionToggle);
  f("largerTextToggle", &SettingsPopup::largerTextToggle);
  f("leftHandedToggle", &SettingsPopup::leftHandedToggle);
  f("closeButton", &SettingsPopup::closeButton);
  f("languageText", &SettingsPopup::languageText);
  f("previousLanguage", &SettingsPopup::previousLanguage);
  f("nextLanguage", &SettingsPopup::nextLanguage);
}

void SettingsPopup::StepLanguage(int step) {
  // "" (the system's) first, then the shipped languages in menu order.
  std::vector<std::string> choices = {""};
  for (const std::string& code : engine::Localization::Languages()) choices.push_back(code);
  const std::string current = GameSettings::ChosenLanguage();
  const auto at = std::find(choices.begin(), choices.end(), current) - choices.begin();
  const auto count = static_cast<long>(choices.size());
  GameSettings::ChooseLanguage(choices[static_cast<size_t>(((at + step) % count + count) % count)]);
  ShowLanguage();
}

void SettingsPopup::ShowLanguage() {
  engine::Text* label = languageText.Get();
  if (!label) return;
  const std::string name = engine::Localization::Text("language.name");
  if (GameSettings::ChosenLanguage().empty())
    label->Key("settings.language_auto", {engine::TextArg::Word("name", name)});
  else
    label->Key("language.name");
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
  bind(reducedMotionToggle, Switch::ReducedMotion);
  bind(largerTextToggle, Switch::LargerText);
  bind(leftHandedToggle, Switch::LeftHanded);
  auto level = [this](const engine::Ref<engine::Slider>& slider, Switch which) {
    if (!slider) return;
    slider->SetValueWithoutNotify(static_cast<float>(GameSettings::Level(which)));
    slider->onValueChanged.AddListener([this, which](float percent) {
      if (!IsClosing()) GameSettings::Level(which, static_cast<int>(percent));
    });
  };
  level(musicSlider, Switch::Music);
  level(soundSlider, Switch::Sound);
  // Not throttled: a player steps through several languages quickly.
  if (engine::Button* b = previousLanguage.Get())
    b->onClick.AddListener([this] {
      if (!IsClosing()) StepLanguage(-1);
    });
  if (engine::Button* b = nextLanguage.Get())
    b->onClick.AddListener([this] {
      if (!IsClosing()) StepLanguage(1);
    });
  ShowLanguage();
  OnPress(closeButton, [this] { CloseThen(nullptr); });
  IsInitialized(true);
}

SettingsPopup* SettingsPopup::OpenOver() {
  SettingsPopup* popup = PopupUtility::CreatePopup<SettingsPopup>();
  if (popup) popup->Open();
  return popup;
}

}  // namespace velmora
