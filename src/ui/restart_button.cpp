#include "ui/restart_button.h"

#include "engine/core/scene_object.h"
#include "engine/widgets/graphic.h"
#include "game/game_scene_manager.h"

namespace velmora {

void RestartButton::OnClick() {
  if (GameSceneManager* manager = GameSceneManager::Instance(); manager && manager->CanRestart())
    manager->Retry();
}

void RestartButton::OnFrame() {
  const GameSceneManager* manager = GameSceneManager::Instance();
  // Hidden with the pause button once the attempt has ended: the result's buttons lead on from there.
  const bool shown = manager && manager->status != StatusEnum::Goal;
  for (engine::Graphic* graphic : Object().GetAllInChildren<engine::Graphic>())
    if (graphic->Enabled() != shown) graphic->Enabled(shown);
  if (engine::Button* b = button(); b && b->interactable != shown) b->interactable = shown;
}

}  // namespace velmora
