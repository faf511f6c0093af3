// PauseButton: the HUD's pause button; a click pauses the game (GameSceneManager::Pause opens the menu). Once
// the attempt has ended (the walk-off and the result) the result's button is the only way on, so the pause
// button is hidden until the next attempt starts.
#pragma once

#include "ui/button_base.h"

namespace velmora {

class PauseButton : public ButtonBase {
 public:
  void OnClick() override;
  void OnFrame() override;
};

}  // namespace velmora
