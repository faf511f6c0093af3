#include "display/stage_label.h"

#include <string>

#include "game/game_scene_manager.h"
#include "game/stage_data.h"
#include "game/velmora_config.h"

namespace velmora {

void StageLabel::OnFrame() {
  GameSceneManager* manager = GameSceneManager::Instance();
  StageData* stage = manager ? manager->stageData() : nullptr;
  if (!stage || !label || stage->id == _shown) return;
  _shown = stage->id;
  // A bonus stage goes by the name the stage select gives it ("B1"), not by its place in the stage list.
  const VelmoraConfig* config = VelmoraConfig::Load();
  if (config && config->worlds().IsBonus(stage->id)) {
    label->Key("hud.bonus_stage", {engine::TextArg::Number("b", config->worlds().BonusNumber(stage->id))});
    return;
  }
  label->Key("hud.stage", {engine::TextArg::Number("n", stage->id + 1)});
}

}  // namespace velmora
