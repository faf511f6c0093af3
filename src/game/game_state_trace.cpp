/*
 * Copies values out of the game scene manager, its rabbit and its follow camera into the given
 * JSON line, key by key.
 */
#include "game/game_state_trace.h"

#include "camera/follow_camera.h"
#include "engine/render/camera.h"
#include "game/game_scene_manager.h"
#include "game/rabbit.h"
#include "game/stage_data.h"

namespace velmora {

void AddGameState(nlohmann::ordered_json& line) {

  GameSceneManager* manager = GameSceneManager::Instance();
  // Without a manager or a placed stage the line stays untouched. The rabbit and camera keys are
  // likewise left out when their objects are absent, so a reader must expect missing keys, not
  // nulls.
  if (!manager || !manager->stageData()) return;
  line["status"] = engine::EnumToString(manager->status);
  line["life"] = manager->life();
  line["apple"] = manager->apple();
  line["stage"] = manager->stageData()->id;
  if (Rabbit* rabbit = manager->rabbit()) {
    engine::Vec3 p = rabbit->GetTransform().Position();
    engine::Vec2 v = rabbit->rigidbody ? rabbit->rigidbody->Velocity() : engine::Vec2{};
    line["rabbit"] = {{"x", p.x}, {"y", p.y}, {"vx", v.x}, {"vy", v.y}, {"status", engine::EnumToString(rabbit->status)}};
  }
  if (engine::Camera* camera = manager->followCamera ? manager->followCamera->camera() : nullptr) {
    engine::Vec3 c = camera->GetTransform().Position();
    line["camera"] = {{"x", c.x}, {"y", c.y}, {"size", camera->OrthographicSize()}};
  }
}

}  // namespace velmora
