// PausePopup: the menu over a paused game (GameSceneManager::Pause opens it). Resume lets the game run on;
// Retry places the same stage again with full life; Stages opens the stage select over it; Settings the
// settings; Title leaves for the title scene behind the loading cover.
#pragma once

#include <functional>

#include "engine/assets/fields.h"
#include "ui/menu_popup.h"

namespace velmora {

class PausePopup : public MenuPopup {
 public:
  engine::Ref<engine::Button> resumeButton;
  engine::Ref<engine::Button> retryButton;
  engine::Ref<engine::Button> stagesButton;
  engine::Ref<engine::Button> settingsButton;
  engine::Ref<engine::Button> titleButton;
  /// What the menu does to the game under it, given by whoever opened it: let it run on, and place a stage
  /// again (the same one, or the one the stage select chose). Either may be empty.
  std::function<void()> onResume;
  std::function<void()> onRestart;

  void Initialize() override;
  /// Closes the popup; the game runs on once it has closed.
  void ResumeGame();
  /// The pause popup, if one is up with nothing over it.
  static PausePopup* Showing();

  static void Describe(engine::Fields& f);

 private:
  /// Closes the popup, then resumes and places a stage: the same one, or the one the stage select chose.
  void Restart();
};

}  // namespace velmora
