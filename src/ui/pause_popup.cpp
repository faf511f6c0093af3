/*
 * Wires the pause menu's buttons to the onResume and onRestart callbacks. Resume, retry and title
 * close through CloseThen, so their callbacks run after the close animation; stage select and
 * settings open over this popup and leave it open, until a chosen stage restarts the game.
 */
#include "ui/pause_popup.h"

#include "analytics/play_data.h"
#include "game/game_scene_manager.h"
#include "ui/now_loading_popup.h"
#include "ui/popup_utility.h"
#include "ui/scene_enum.h"
#include "ui/settings_popup.h"
#include "ui/stage_select_popup.h"

namespace velmora {

void PausePopup::Describe(engine::Fields& f) {
  PopupBase::Describe(f);
  f("resumeButton", &PausePopup::resumeButton);
  f("retryButton", &PausePopup::retryButton);
  f("stagesButton", &PausePopup::stagesButton);
  f("settingsButton", &PausePopup::settingsButton);
  f("titleButton", &PausePopup::titleButton);
}

void PausePopup::Initialize() {
  // Closing by any way but a button (Escape) resumes as well.
  onClose = [](PopupBase& popup) {
    // Read when the popup closes, so an onResume set after Initialize still counts.
    if (auto& resume = static_cast<PausePopup&>(popup).onResume) resume();
  };
  OnPress(resumeButton, [this] { ResumeGame(); });
  OnPress(retryButton, [this] {
    PlayData::Leaving("retry");
    Restart();
  });
  OnPress(stagesButton, [this] {
    engine::Ref<PausePopup> self(this);
    StageSelectPopup::OpenOver([self](int stage) {
      GameSceneManager::ChooseStage(stage);
      PlayData::Leaving("stages");
      // This popup may be gone when a stage is picked; the choice is stored even then.
      if (self) self->Restart();
    });
  });
  OnPress(settingsButton, [] { SettingsPopup::OpenOver(); });
  OnPress(titleButton, [this] {
    // CloseThen replaces the onClose above, so onResume has to be called here too.
    CloseThen([resume = onResume] {
      if (resume) resume();
      GameSceneManager::ChooseStage(-1);
      PlayData::Leaving("title");
      if (NowLoadingPopup* cover = PopupUtility::MakePopup<NowLoadingPopup>())
        cover->LoadScene(SceneEnum::TitleScene);
    });
  });
  IsInitialized(true);
}

void PausePopup::ResumeGame() {
  CloseThen([resume = onResume] {
    if (resume) resume();
  });
}

void PausePopup::Restart() {
  CloseThen([restart = onRestart] {
    if (restart) restart();
  });
}

// Null also while a different popup is on top of the pause menu.
PausePopup* PausePopup::Showing() { return dynamic_cast<PausePopup*>(Topmost()); }

}  // namespace velmora
