#include "ui/restart_button.h"

#include "game/game_scene_manager.h"

namespace velmora {

void RestartButton::OnClick() {
  if (GameSceneManager* manager = GameSceneManager::Instance(); manager && manager->CanRestart())
    manager->Retry();
}

void RestartButton::OnFrame() {
  const GameSceneManager* manager = GameSceneManager::Instance();
  // Hidden with the pause button once the attempt has ended: the result's buttons lead on from there.
  Shown(manager && manager->status != StatusEnum::Goal);
}

}  // namespace velmora
