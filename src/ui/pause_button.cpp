#include "ui/pause_button.h"

#include "engine/core/scene_object.h"
#include "engine/widgets/graphic.h"
#include "game/game_scene_manager.h"

namespace velmora {

void PauseButton::OnClick() {
  if (GameSceneManager* manager = GameSceneManager::Instance()) manager->Pause();
}

void PauseButton::OnFrame() {
  const GameSceneManager* manager = GameSceneManager::Instance();
  const bool shown = manager && manager->status != StatusEnum::Goal;
  // A graphic that is off is neither drawn nor hit by a press.
  for (engine::Graphic* graphic : Object().GetAllInChildren<engine::Graphic>())
    if (graphic->Enabled() != shown) graphic->Enabled(shown);
  if (engine::Button* b = button(); b && b->interactable != shown) b->interactable = shown;
}

}  // namespace velmora
