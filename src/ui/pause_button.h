// PauseButton: the HUD's pause button; a click pauses the game (GameSceneManager::Pause opens the menu).
#pragma once

#include "ui/button_base.h"

namespace velmora {

class PauseButton : public ButtonBase {
 public:
  void OnClick() override;
};

}  // namespace velmora
