/*
 * Connects the settings popup's controls to the stored settings and fits its rows to what the
 * device offers. Initialize first shows each stored value, then adds the listener that writes
 * changes back, and finally arranges the rows. Language steps go through GameSettings and then
 * refresh the label. The controls are optional references, so a template may leave some out and
 * the rest still work.
 */
#include "ui/settings_popup.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "analytics/play_data.h"
#include "engine/assets/localization.h"
#include "engine/core/scene_object.h"
#include "engine/device/browser_page.h"
#include "engine/widgets/rect_transform.h"
#include "ui/game_settings.h"
#include "ui/popup_utility.h"
#include "vibration/vibrate_plugin.h"

namespace velmora {

void SettingsPopup::Describe(engine::Fields& f) {
  // The base's fields come first, so a template can still set the animator and opening sound.
  PopupBase::Describe(f);
  f("musicToggle", &SettingsPopup::musicToggle);
  f("soundToggle", &SettingsPopup::soundToggle);
  f("vibrationToggle", &SettingsPopup::vibrationToggle);
  f("musicSlider", &SettingsPopup::musicSlider);
  f("soundSlider", &SettingsPopup::soundSlider);
  f("musicLevel", &SettingsPopup::musicLevel);
  f("soundLevel", &SettingsPopup::soundLevel);
  f("reducedMotionToggle", &SettingsPopup::reducedMotionToggle);
  f("largerTextToggle", &SettingsPopup::largerTextToggle);
  f("leftHandedToggle", &SettingsPopup::leftHandedToggle);
  f("playDataToggle", &SettingsPopup::playDataToggle);
  f("progressButton", &SettingsPopup::progressButton);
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
  // Wraps at both ends; the added count is needed because % keeps the sign in C++. With four
  // choices, stepping back from 0 gives (-1 % 4 + 4) % 4 = 3. A stored code missing from the list
  // is found at index 4, so stepping forward gives 1, the first shipped language.
  GameSettings::ChooseLanguage(choices[static_cast<size_t>(((at + step) % count + count) % count)]);
  ShowLanguage();
}

void SettingsPopup::ShowLanguage() {
  engine::Text* label = languageText.Get();
  if (!label) return;
  const std::string name = engine::Localization::Text("language.name");
  // With no language chosen, the label uses the automatic wording and carries the current
  // language's name as its argument.
  if (GameSettings::ChosenLanguage().empty())
    label->Key("settings.language_auto", {engine::TextArg::Word("name", name)});
  else
    label->Key("language.name");
}

void SettingsPopup::Initialize() {
  using Switch = GameSettings::Switch;
  auto bind = [](const engine::Ref<engine::Toggle>& toggle, Switch which) {
    if (!toggle) return;
    // Set without notifying, so that showing the stored value does not count as a change by the
    // player.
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
  // Ties a slider and its optional percentage label to one level. The slider and the toggle for
  // music share Switch::Music, and those for sound share Switch::Sound.
  auto level = [this](const engine::Ref<engine::Slider>& slider, const engine::Ref<engine::Text>& shown,
                      Switch which) {
    if (!slider) return;
    // Holds its own copy of the label reference, because the listener below outlives this call.
    auto show = [shown](int percent) {
      if (shown) shown->Key("settings.level", {engine::TextArg::Number("n", percent)});
    };
    slider->SetValueWithoutNotify(static_cast<float>(GameSettings::Level(which)));
    show(GameSettings::Level(which));
    slider->onValueChanged.AddListener([this, which, show](float percent) {
      // A slider moved while the popup is closing changes neither the setting nor the label.
      if (IsClosing()) return;
      // The cast drops the fraction, so 57.9 is passed on as 57. The label then reads the level
      // back, showing what the settings hold rather than what the slider sent.
      GameSettings::Level(which, static_cast<int>(percent));
      show(GameSettings::Level(which));
    });
  };
  level(musicSlider, musicLevel, Switch::Music);
  level(soundSlider, soundLevel, Switch::Sound);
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
  if (engine::Toggle* share = playDataToggle.Get()) {
    // This choice is kept by PlayData, not GameSettings, so it cannot go through bind.
    share->SetIsOnWithoutNotify(PlayData::IsSharing());
    share->onValueChanged.AddListener([](bool on) { PlayData::Share(on); });
  }
  OnPress(closeButton, [this] { CloseThen(nullptr); });
  OnPress(progressButton, [] { engine::BrowserPage::OpenProgressDialog(); });
  ArrangeRows();
  // Set last, once the listeners are in place and the rows arranged.
  IsInitialized(true);
}

namespace {

// The row a switch or button sits in: its parent object.
engine::SceneObject* RowOf(const engine::Component* control) {
  return control ? control->Object().Parent() : nullptr;
}

}  // namespace

// Can run again without the rows drifting: positions are worked out from the authored values saved
// on the first run, not from where the last run left them.
void SettingsPopup::ArrangeRows() {
  struct Row {
    engine::SceneObject* object;
    bool shown;
  };
  auto rowOf = [](const engine::Component* control, const engine::Component* otherwise) {
    // A template may give a volume row a slider, a toggle or both; the slider's row wins when both
    // exist.
    return RowOf(control ? control : otherwise);
  };
  // Listed from top to bottom, since each hidden row moves the rows after it. Saved positions are
  // matched by order, so the rows found must be the same on each run.
  const Row rows[] = {
      {rowOf(musicSlider.Get(), musicToggle.Get()), true},
      {rowOf(soundSlider.Get(), soundToggle.Get()), true},
      {RowOf(vibrationToggle.Get()), VibratePlugin::HasVibrator()},
      {RowOf(languageText.Get()), true},
      {RowOf(reducedMotionToggle.Get()), true},
      {RowOf(largerTextToggle.Get()), true},
      {RowOf(leftHandedToggle.Get()), true},
      {RowOf(playDataToggle.Get()), true},
      {RowOf(progressButton.Get()), engine::BrowserPage::CanMoveProgress()},
  };
  // The rows are authored one under the other, kRowGap apart, in a panel sized for all of them. A hidden row
  // gives its height and the gap back to the rows below it and to the panel, so the close button stays under
  // the last row shown.
  constexpr float kRowGap = 12;
  const bool first = _authoredRowY.empty();
  float freed = 0;
  size_t at = 0;
  engine::RectTransform* panel = nullptr;
  for (const Row& row : rows) {
    if (!row.object) continue;
    auto* rect = row.object->Get<engine::RectTransform>();
    if (!rect) continue;
    // The panel is the parent of the first row found whose parent has a RectTransform.
    if (!panel && row.object->Parent()) panel = row.object->Parent()->Get<engine::RectTransform>();
    if (first) _authoredRowY.push_back(rect->anchoredPosition.y);
    row.object->SetActive(row.shown);
    // Adding to y moves a row up. If a hidden row above is 80 high, freed is 92, and a row
    // authored at -300 goes to -208.
    rect->anchoredPosition.y = _authoredRowY[at++] + freed;
    if (!row.shown) freed += rect->sizeDelta.y + kRowGap;
  }
  if (panel) {
    // A negative height means none has been saved yet. With 92 freed, a panel authored at 900
    // becomes 808.
    if (_authoredPanelHeight < 0) _authoredPanelHeight = panel->sizeDelta.y;
    panel->sizeDelta.y = _authoredPanelHeight - freed;
  }
}

SettingsPopup* SettingsPopup::OpenOver() {
  // MakePopup has already run Initialize, so the stored values are in place before the opening
  // starts. The caller gets null when the popup could not be made.
  SettingsPopup* popup = PopupUtility::MakePopup<SettingsPopup>();
  if (popup) popup->Open();
  return popup;
}

}  // namespace velmora
