#include "game/stage_data.h"

#include "engine/core/scene_object.h"
#include "game/game_scene_manager.h"
#include "game/rabbit.h"

namespace velmora {

void StageData::Describe(engine::Fields& f) {
  f("id", &StageData::id);
  f("par", &StageData::par);
  f("itemRoot", &StageData::itemRoot);
  f("rabbit", &StageData::rabbit);
  f("windowSize", &StageData::windowSize);
  f("windowPosition", &StageData::windowPosition);
  f("cameraWidth", &StageData::cameraWidth);
  f("limitLeft", &StageData::limitLeft);
  f("limitRight", &StageData::limitRight);
  f("limitUp", &StageData::limitUp);
  f("limitDown", &StageData::limitDown);
}

Rabbit* StageData::RabbitOf(const engine::SceneObject& part) {
  if (const StageData* stage = part.GetInParent<StageData>(); stage && stage->rabbit)
    return stage->rabbit.Get();
  const GameSceneManager* manager = GameSceneManager::Instance();
  return manager ? manager->rabbit() : nullptr;
}

}  // namespace velmora
