#include "display/stage_label.h"

#include <string>

#include "game/game_scene_manager.h"
#include "game/stage_data.h"

namespace velmora {

void StageLabel::OnFrame() {
  GameSceneManager* manager = GameSceneManager::Instance();
  StageData* stage = manager ? manager->stageData() : nullptr;
  if (!stage || !label || stage->id == _shown) return;
  _shown = stage->id;
  label->Key("hud.stage", {engine::TextArg::Number("n", stage->id + 1)});
}

}  // namespace velmora
