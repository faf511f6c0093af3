#include "ui/settings_popup.h"

#include <iterator>

#include "analytics/play_data.h"
#include "engine/core/scene_object.h"
#include "engine/device/browser_page.h"
#include "engine/widgets/rect_transform.h"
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
  f("progressButton", &SettingsPopup::progressButton);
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
  OnPress(progressButton, [] { engine::BrowserPage::OpenProgressDialog(); });
  ArrangeRows();
  IsInitialized(true);
}

namespace {

// The row a switch or button sits in: its parent object.
engine::SceneObject* RowOf(const engine::Component* control) {
  return control ? control->Object().Parent() : nullptr;
}

}  // namespace

void SettingsPopup::ArrangeRows() {
  engine::SceneObject* rows[] = {RowOf(musicToggle.Get()), RowOf(soundToggle.Get()),
                                 RowOf(vibrationToggle.Get()), RowOf(playDataToggle.Get()),
                                 RowOf(progressButton.Get())};
  const bool shown[] = {true, true, VibratePlugin::HasVibrator(), true,
                        engine::BrowserPage::CanMoveProgress()};
  // The authored rows stand kRowStep apart from the first one's place, four of them in the authored panel;
  // the panel grows or shrinks by a step for each row more or fewer, so the close button stays below them.
  constexpr float kRowStep = 150;
  constexpr int kRowsFitted = 4;
  float top = 0;
  bool first = true;
  int count = 0;
  engine::RectTransform* panel = nullptr;
  for (size_t i = 0; i < std::size(rows); ++i) {
    if (!rows[i]) continue;
    rows[i]->SetActive(shown[i]);
    auto* rect = rows[i]->Get<engine::RectTransform>();
    if (!rect) continue;
    if (first) {
      top = rect->anchoredPosition.y;
      panel = rows[i]->Parent() ? rows[i]->Parent()->Get<engine::RectTransform>() : nullptr;
      first = false;
    }
    if (!shown[i]) continue;
    rect->anchoredPosition.y = top - kRowStep * static_cast<float>(count++);
  }
  if (panel) {
    if (_authoredPanelHeight < 0) _authoredPanelHeight = panel->sizeDelta.y;
    panel->sizeDelta.y = _authoredPanelHeight + kRowStep * static_cast<float>(count - kRowsFitted);
  }
}

SettingsPopup* SettingsPopup::OpenOver() {
  SettingsPopup* popup = PopupUtility::CreatePopup<SettingsPopup>();
  if (popup) popup->Open();
  return popup;
}

}  // namespace velmora
