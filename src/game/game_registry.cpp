#include "game/game_registry.h"

#include "camera/camera_rooms.h"
#include "camera/camera_window.h"
#include "camera/follow_camera.h"
#include "display/guage_viewer.h"
#include "display/result_popup.h"
#include "game/game_scene_manager.h"
#include "game/item_object.h"
#include "game/rabbit.h"
#include "game/rabbit_move.h"
#include "game/rabbit_rigidbody.h"
#include "game/stage_data.h"

namespace velmora {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  engine::RegisterEngineComponents(registry);
  registry.Add<StageData>("StageData")
      .Add<ItemObject>("ItemObject")
      .Add<GameSceneManager>("GameSceneManager")
      .Add<Rabbit>("Rabbit")
      .Add<RabbitMove>("RabbitMove")
      .Add<RabbitRigidbody>("RabbitRigidbody")
      .Add<FollowCamera>("FollowCamera")
      .Add<CameraWindow>("CameraWindow")
      .Add<CameraRooms>("CameraRooms")
      .Add<GuageViewer>("GuageViewer")
      .Add<ResultPopup>("ResultPopup");
}

engine::GameHooks MakeGameHooks() { return {}; }

}  // namespace velmora
