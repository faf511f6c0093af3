// RestartButton: the HUD's one-tap restart beside the pause button; a click places the current stage again
// with full life (GameSceneManager::Retry). Shown, like the pause button, only while an attempt is played.
#pragma once

#include "ui/button_base.h"

namespace velmora {

class RestartButton : public ButtonBase {
 public:
  void OnClick() override;
  void OnFrame() override;
};

}  // namespace velmora
