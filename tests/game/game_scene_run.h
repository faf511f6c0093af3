// The real game scene on an in-memory configuration and in-memory stages, so a test chooses the life limit,
// the apple gain, the number of stages, each stage's camera width and limits, the screen size and the stored
// stage before the scene starts. Shared by the game, camera and display tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/widgets/event_system.h"
#include "game/game_scene_manager.h"
#include "persistence/save_data_manager.h"
#include "support/test_app.h"

namespace game_test {

struct TestStage {
  float cameraWidth = 10;
  float limitLeft = -10;
  float limitRight = 40;
  float limitUp = 30;
  int apples = 3;
  float floorLeft = -60;  // the floor's ends (its top is at y = -2)
  float floorRight = 60;
  std::string terrain = "";  // more children for the stage, as JSON objects separated by commas
};

struct SceneSetup {
  int width = 1080;
  int height = 1920;
  std::vector<TestStage> stages{TestStage{}};
  int storedStage = 0;
  int hpLimit = 10;
  float appleAddPoint = 2;
  float jumpPoint = -3;
  std::string worlds = "";  // the configuration's "_worlds" array as JSON, when given
};

// A flat floor with its top at y = -2, the rabbit standing on it inside the camera window at x = 0, apples
// high up and out of its way, and a finish tape and goal far to the right.
inline std::string StageText(int id, const TestStage& s) {
  std::string apples;
  for (int i = 0; i < s.apples; ++i) {
    if (i) apples += ",";
    apples += R"({"name": "Apple)" + std::to_string(i) + R"(", "template": "Items/Apple", "position": [)" +
              std::to_string(20 + 3 * i) + ", 12]}";
  }
  return R"({"name": "TestStage)" + std::to_string(id) + R"(", "components": [
      {"type": "StageData", "id": )" +
         std::to_string(id) + R"(, "itemRoot": "@Items", "rabbit": "@Rabbit#Rabbit",
       "windowSize": [4, 2], "windowPosition": [0, -1], "cameraWidth": )" +
         std::to_string(s.cameraWidth) + R"(, "limitLeft": )" + std::to_string(s.limitLeft) +
         R"(, "limitRight": )" + std::to_string(s.limitRight) + R"(, "limitUp": )" +
         std::to_string(s.limitUp) + R"(, "limitDown": -5}],
    "children": [
      {"name": "Floor", "components": [{"type": "PolygonCollider", "points": [[)" +
         std::to_string(s.floorLeft) + ", -8], [" + std::to_string(s.floorRight) + ", -8], [" +
         std::to_string(s.floorRight) + ", -2], [" + std::to_string(s.floorLeft) + R"(, -2]]}]},)" +
         (s.terrain.empty() ? "" : s.terrain + ",") + R"(
      {"name": "Items", "children": [)" +
         apples + R"(]},
      {"name": "FinishLineTape", "position": [34, -2], "components": [{"type": "BoxCollider", "size": [0.6, 4], "isTrigger": true}]},
      {"name": "Goal", "position": [38, -2], "components": [{"type": "BoxCollider", "size": [0.8, 3], "isTrigger": true}]},
      {"name": "Rabbit", "template": "Characters/Rabbit", "position": [0, -1.55]}
    ]})";
}

class GameSceneRun {
 public:
  explicit GameSceneRun(const SceneSetup& setup = {}) : _app("", setup.width, setup.height) {
    EXPECT_TRUE(_app.Started()) << _app.Error();
    std::string list;
    for (size_t i = 0; i < setup.stages.size(); ++i) {
      std::string path = "Tests/GameStage" + std::to_string(i);
      engine::Resources::AddText(path + ".json", StageText(static_cast<int>(i), setup.stages[i]));
      list += (i ? ", \"" : "\"") + path + "\"";
    }
    engine::Resources::AddText("Config/SettingConfig.json",
                               "{\"_HPLimit\": " + std::to_string(setup.hpLimit) +
                                   ", \"_jumpPoint\": " + std::to_string(setup.jumpPoint) +
                                   ", \"_appleAddPoint\": " + std::to_string(setup.appleAddPoint) +
                                   ", \"_stageDatas\": [" + list + "]" +
                                   (setup.worlds.empty() ? "" : ", \"_worlds\": " + setup.worlds) + "}");
    velmora::SaveDataManager::Instance().SetNowStage(setup.storedStage);
    auto scene = engine::Resources::Load<engine::Template>("Scenes/GameScene");
    EXPECT_TRUE(scene);
    if (scene) _app.World().ReplaceScene("GameScene", *scene);
  }

  engine::World& World() { return _app.World(); }
  testing_support::TestApp& App() { return _app; }
  void Frame() { _app.Frame(); }
  void Frames(int n) { _app.Frames(n); }
  velmora::GameSceneManager& Manager() { return *velmora::GameSceneManager::Instance(); }
  /// Game time stands still: no physics steps, no animation, the frame hooks still run.
  void FreezeTime() { World().Clock().timeScale = 0; }

 private:
  testing_support::TestApp _app;
};

/// Delivers one pointer event the way the frame loop does: the primary pointer's position, then the routing.
/// Positions are device pixels from the top-left (one drag-space unit each at 1080 x 1920).
inline void Pointer(engine::InputEvent::Type type, float x, float y) {
  engine::InputEvent e;
  e.type = type;
  e.position = {x, y};
  engine::Input::Feed({e});
  engine::EventSystem::Current().Process({e});
}

/// A full-force pull toward `degrees` (0 = right, 90 = straight up) at 1080 x 1920: a press, ten moves over
/// ten frames, the release on the frame after. The frame of the release is left to the caller.
template <class Run>
void PullAndRelease(Run& run, float degrees) {
  const float rad = degrees * 3.14159265f / 180.0f;
  const float dx = -std::cos(rad) * 900, dy = std::sin(rad) * 900;
  Pointer(engine::InputEvent::Type::PointerDown, 540, 500);
  run.Frame();
  for (int i = 1; i <= 10; ++i) {
    Pointer(engine::InputEvent::Type::PointerMove, 540 + dx * i / 10, 500 + dy * i / 10);
    run.Frame();
  }
  Pointer(engine::InputEvent::Type::PointerUp, 540 + dx, 500 + dy);
}

}  // namespace game_test
