// The rabbit against walls, driven by pulls through the real pointer routing on a small stage. Each flight
// must end as the bounce rules say, with the rabbit standing again somewhere it can be launched from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/rigid_body.h"
#include "game/game_scene_run.h"
#include "game/rabbit.h"

namespace {

using engine::InputEvent;
using game_test::GameSceneRun;
using game_test::Pointer;
using game_test::SceneSetup;
using game_test::TestStage;
using velmora::Rabbit;
using velmora::RabbitStatusEnum;

// A block whose left face stands at x = `face`, from below the floor to well above the rabbit.
std::string WallAt(float face) {
  return R"({"name": "Wall", "components": [{"type": "PolygonCollider", "friction": 1.0, "points": [[)" +
         std::to_string(face) + ", -8], [" + std::to_string(face + 3) + ", -8], [" +
         std::to_string(face + 3) + ", 20], [" + std::to_string(face) + ", 20]]}]}";
}

// A full-force pull toward `degrees` (0 = right, 90 = straight up), over ten frames, released on the twelfth.
void Launch(GameSceneRun& run, float degrees) {
  const float rad = degrees * 3.14159265f / 180.0f;
  const float dx = -std::cos(rad) * 900, dy = std::sin(rad) * 900;
  Pointer(InputEvent::Type::PointerDown, 540, 500);
  run.Frame();
  for (int i = 1; i <= 10; ++i) {
    Pointer(InputEvent::Type::PointerMove, 540 + dx * i / 10, 500 + dy * i / 10);
    run.Frame();
  }
  Pointer(InputEvent::Type::PointerUp, 540 + dx, 500 + dy);
  run.Frame();
}

TEST(WallContacts, ALaunchTowardAWallTheRabbitStandsAgainstSendsItBackOffTheWall) {
  struct Case {
    float gap;  // between the rabbit's side and the wall's face
    float degrees;
  };
  for (Case c : {Case{0.0f, 20}, Case{0.0f, 45}, Case{0.02f, 30}, Case{0.0f, 70}}) {
    SceneSetup setup;
    setup.stages[0].terrain = WallAt(0.45f + c.gap);
    GameSceneRun run(setup);
    run.Frames(20);
    Rabbit& rabbit = *run.Manager().rabbit();
    ASSERT_EQ(rabbit.status, RabbitStatusEnum::Land);
    const float startX = rabbit.GetTransform().Position().x;
    float leftmost = startX;
    Launch(run, c.degrees);
    ASSERT_NE(rabbit.status, RabbitStatusEnum::Land) << "the pull launched";
    for (int i = 0; i < 240 && rabbit.status != RabbitStatusEnum::Land; ++i) {
      run.Frame();
      leftmost = std::min(leftmost, rabbit.GetTransform().Position().x);
    }
    EXPECT_LT(leftmost, startX - 0.5f)
        << "gap " << c.gap << ", " << c.degrees << " degrees: the wall reflects "
        << "the launch back to the left";
    EXPECT_EQ(rabbit.status, RabbitStatusEnum::Land) << "gap " << c.gap << ", " << c.degrees << " degrees";
  }
}

TEST(WallContacts, FallingAlongsideAWallKeepsFallingAndLands) {
  // Launched almost straight up, the rabbit drifts into the wall's face only on the way down, fast: a touch
  // at its side is a wall, which sends it back out and lets it fall on. It must never be thrown back up.
  struct Case {
    float face;  // the wall's left face
    float degrees;
  };
  for (Case c : {Case{7.0f, 82}, Case{6.5f, 82}, Case{7.5f, 83}}) {
    SceneSetup setup;
    setup.stages[0].terrain = WallAt(c.face);
    GameSceneRun run(setup);
    run.Frames(20);
    Rabbit& rabbit = *run.Manager().rabbit();
    ASSERT_EQ(rabbit.status, RabbitStatusEnum::Land);
    Launch(run, c.degrees);
    float lowest = 1e9f;
    bool rose = false;
    for (int i = 0; i < 240 && rabbit.status != RabbitStatusEnum::Land; ++i) {
      run.Frame();
      const float y = rabbit.GetTransform().Position().y;
      if (rabbit.status == RabbitStatusEnum::Fall) {
        if (y > lowest + 0.05f) rose = true;
        lowest = std::min(lowest, y);
      }
    }
    EXPECT_FALSE(rose) << "face " << c.face << ", " << c.degrees << " degrees: thrown back up while falling";
    EXPECT_EQ(rabbit.status, RabbitStatusEnum::Land) << "face " << c.face << ", " << c.degrees << " degrees";
    EXPECT_NEAR(rabbit.GetTransform().Position().y, -1.55f, 0.1f) << "on the floor, not on the wall";
  }
}

}  // namespace
