/*
 * Passes a click to the GameSceneManager instance as a pause; each frame, hides the button without
 * a manager or at Goal.
 */
#include "ui/pause_button.h"

#include "game/game_scene_manager.h"

namespace velmora {

void PauseButton::OnClick() {
  if (GameSceneManager* manager = GameSceneManager::Instance()) manager->Pause();
}

void PauseButton::OnFrame() {
  const GameSceneManager* manager = GameSceneManager::Instance();
  Shown(manager && manager->status != StatusEnum::Goal);
}

}  // namespace velmora
