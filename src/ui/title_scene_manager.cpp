#include "ui/title_scene_manager.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "analytics/play_data.h"
#include "engine/anim/animator.h"
#include "engine/core/environment.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "engine/widgets/rect_transform.h"
#include "game/game_scene_manager.h"
#include "game/model/world_map.h"
#include "game/velmora_config.h"
#include "game/world_title.h"
#include "persistence/save_data_manager.h"
#include "ui/action_prevention.h"
#include "ui/game_settings.h"
#include "ui/menu_popup.h"
#include "ui/now_loading_popup.h"
#include "ui/popup_utility.h"
#include "ui/scene_enum.h"
#include "ui/settings_popup.h"
#include "ui/simple_two_select_popup.h"
#include "ui/stage_select_popup.h"
#include "vibration/vibrate_plugin.h"

namespace velmora {

namespace {

// Asks whether to share play data, over the title, when it has never been answered and a player is there to
// answer it (not in headless or scripted runs, such as replays, traces and screenshots, nor when this run
// shares anyway).
void AskPlayDataOnce() {
  const engine::Environment& env = engine::Statics<engine::Environment>();
  if (PlayData::Answered() || env.headless || env.scripted || env.shareAnalytics) return;
  auto* question = SimpleTwoSelectPopup::CreateQuestion("play_data.title", "play_data.question",
                                                        "play_data.no", "play_data.yes");
  if (!question) return;
  engine::Ref<SimpleTwoSelectPopup> popup(question);
  if (engine::Button* no = question->closeButton.Get())
    no->onClick.AddListener([] { PlayData::Share(false); });
  if (engine::Button* yes = question->okButton.Get())
    yes->onClick.AddListener([popup] {
      PlayData::Share(true);
      if (popup) popup->Close();
    });
  question->Open();
}

}  // namespace

void TitleSceneManager::Describe(engine::Fields& f) {
  f("startButton", &TitleSceneManager::startButton);
  f("startLabel", &TitleSceneManager::startLabel);
  f("stagesButton", &TitleSceneManager::stagesButton);
  f("settingsButton", &TitleSceneManager::settingsButton);
  f("appleTotal", &TitleSceneManager::appleTotal);
  f.Operation("OnOpeningEnd", &TitleSceneManager::OnOpeningEnd);
}

void TitleSceneManager::OnCreate() {
  if (!IsInitialized()) Initialize();
}

void TitleSceneManager::OnFrame() {
  // The title is idle while the player looks at it: the loading cover's picture is made meanwhile.
  NowLoadingPopup::PrepareCover();
  for (const engine::InputEvent& e : engine::Input::Events())
    if (e.type == engine::InputEvent::Type::KeyDown && e.key == engine::kKeyEscape) Back();
  engine::Statics<engine::Environment>().backLeaves =
      !_quitQuestion && !MenuPopup::Topmost() && !GetWorld().FindFirst<NowLoadingPopup>();
}

void TitleSceneManager::Back() {
  // Escape answers the quit question with "stay".
  if (PopupBase* question = _quitQuestion.Get()) {
    question->Close();
    _quitQuestion = nullptr;
    return;
  }
  PopupBase* top = MenuPopup::Topmost();
  if (auto* menu = dynamic_cast<MenuPopup*>(top)) menu->CloseThen(nullptr);
  // Any other popup is left to its own buttons.
  if (top) return;
  // The game is on its way in behind the cover; or the program cannot end itself.
  if (GetWorld().FindFirst<NowLoadingPopup>() || !engine::Statics<engine::Environment>().canQuit) return;
  auto* question =
      SimpleTwoSelectPopup::CreateQuestion("quit.title", "quit.message", "quit.stay", "quit.quit");
  if (!question) return;
  if (engine::Button* quit = question->okButton.Get())
    quit->onClick.AddListener([] { engine::Statics<engine::Environment>().exitRequest = {0, ""}; });
  question->Open();
  _quitQuestion = question;
}

void TitleSceneManager::CanStart(bool value) {
  if (engine::Button* button = startButton.Get(); button && button->interactable != value)
    button->interactable = value;
  _canStart = value;
}

void TitleSceneManager::Initialize() {
  if (engine::Button* button = startButton.Get()) {
    button->interactable = _canStart;
    button->onClick.AddListener([this] {
      if (!_canStart) return;
      // Every stage is cleared: playing again starts over from the first (the stage select reaches the rest).
      if (_finished) GameSceneManager::ChooseStage(0);
      StartTask(StartOnClick());
    });
  }
  // Each press runs through the shared click throttle, like every menu button.
  auto press = [](const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (engine::Button* b = button.Get())
      b->onClick.AddListener(
          [action = std::move(action)] { ActionPrevention::Invoke(ActionPrevention::ButtonClick, action); });
  };
  press(stagesButton, [this] {
    StageSelectPopup::OpenOver([owner = engine::Ref<TitleSceneManager>(this)](int stage) {
      if (!owner || !owner->_canStart) return;
      GameSceneManager::ChooseStage(stage);
      owner->StartTask(owner->StartOnClick());
    });
  });
  press(settingsButton, [] { SettingsPopup::OpenOver(); });
  SceneBase::Initialize();
  IVibratePlugin& vibration = VibratePlugin::Instance();
  vibration.Initialize();
  vibration.IsMute(false);
  // The player's switches: the vibration one may mute the plug-in again at once.
  GameSettings::Apply();
  AskPlayDataOnce();
  // The title's Start always means the next new stage; a pick in the stage select sets another.
  GameSceneManager::ChooseStage(-1);
  ShowProgress();

  const engine::Animator* opening = Object().Get<engine::Animator>();
  if (!opening || !opening->controller) CanStart(true);
}

void TitleSceneManager::ShowProgress() {
  SaveDataManager& save = SaveDataManager::Instance();
  if (engine::Text* total = appleTotal.Get()) total->text = std::to_string(save.GetTotalApple());
  engine::Text* label = startLabel.Get();
  const VelmoraConfig* config = VelmoraConfig::Load();
  if (!label || !config || config->stageDatas().empty()) return;
  const WorldMap& map = config->worlds();
  const int next = std::clamp(save.GetNowStage(), 0, map.mainStages - 1);
  if (save.GetNowStage() <= 0) return;
  // Past the last main stage: the last clear ended the game.
  _finished = save.GetNowStage() >= map.mainStages;
  // Named by its world when the game has worlds; the stage keeps the number the stages show everywhere.
  if (_finished)
    label->Key("title.all_cleared");
  else if (map.WorldCount() > 1)
    label->Key("title.continue_world", {engine::TextArg::Word("world", WorldTitle(map, map.WorldOf(next))),
                                        engine::TextArg::Number("n", next + 1)});
  else
    label->Key("title.continue", {engine::TextArg::Number("n", next + 1)});
}

engine::Task TitleSceneManager::StartOnClick() {
  NowLoadingPopup* created = PopupUtility::MakePopup<NowLoadingPopup>();
  if (!created) co_return;  // no cover template: CreatePopup has logged it, and the title stays usable
  engine::Ref<NowLoadingPopup> popup = created;

  auto opened = std::make_shared<bool>(false);
  popup->Open([opened, owner = engine::Ref<TitleSceneManager>(this)](PopupBase& cover) {
    *opened = true;
    // An earlier press's load replaced the title while this cover was opening: no task is left to hand it a
    // load, so it lifts itself instead of covering the new scene for good.
    if (!owner) cover.Close();
  });
  while (!*opened) co_await engine::NextFrame{};
  if (popup) popup->LoadSceneAlreadyOpened(SceneEnum::GameScene);
}

}  // namespace velmora
