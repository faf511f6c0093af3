// TitleSceneManager: the title scene's controller. It wires the start button, starts the vibration plug-in
// and, on an accepted press, covers the screen with the loading popup and has it load the game scene.
//
// The start button works only once the title's opening has played: the opening clip on the controller's
// animator ends with the "OnOpeningEnd" event, which raises CanStart. A controller without an animator (or
// with no controller on it) has no opening and raises CanStart at the end of Initialize.
//
// The title also shows the progress: Start reads "Continue - Stage N" once a stage has been cleared (and says
// the game is finished once the last one is, starting over from the first), the
// apple total is shown, and the Stages and Settings buttons open the stage select (a pick starts the game at
// that stage, through the same loading cover) and the settings.
#pragma once

#include "engine/assets/fields.h"
#include "engine/core/task.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "ui/popup_base.h"
#include "ui/scene_base.h"

namespace velmora {

class TitleSceneManager : public SceneBase {
 public:
  engine::Ref<engine::Button> startButton;
  /// The start button's caption. May be absent, as may the rest of these.
  engine::Ref<engine::Text> startLabel;
  engine::Ref<engine::Button> stagesButton;
  engine::Ref<engine::Button> settingsButton;
  engine::Ref<engine::Text> appleTotal;

  void Initialize() override;
  /// The end of the title's opening animation: the start button becomes usable.
  void OnOpeningEnd() { CanStart(true); }

  void OnCreate() override;
  /// Escape (or Android's back key) closes the settings or the stage select; with nothing open it asks
  /// whether to quit, where the program can end itself (never in a page).
  void OnFrame() override;
  static void Describe(engine::Fields& f);

 private:
  bool CanStart() const { return _canStart; }
  /// Keeps the start button's interactable flag in step with the flag.
  void CanStart(bool value);
  engine::Task StartOnClick();
  void ShowProgress();
  void Back();

  bool _canStart = false;
  bool _finished = false;                // every stage has been cleared: Start plays again from the first
  engine::Ref<PopupBase> _quitQuestion;  // the open "Quit?" question, if any
};

}  // namespace velmora
