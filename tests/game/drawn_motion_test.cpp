// A flying rabbit as frames show it: physics steps every 0.02 s while frames come every 1/60 s, and what is
// drawn must still move on in every frame, the same way, between one contact and the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/rigid_body.h"
#include "game/game_scene_run.h"
#include "game/rabbit.h"

namespace {

using engine::Vec3;
using game_test::GameSceneRun;
using game_test::SceneSetup;
using velmora::Rabbit;
using velmora::RabbitStatusEnum;

struct Shown {
  Vec3 drawn;
  float vx;  // the simulation's, which turns at a contact
};

// A full-force launch toward `degrees` and every frame after it until the rabbit stands again.
std::vector<Shown> Flight(GameSceneRun& run, float degrees) {
  Rabbit& rabbit = *run.Manager().rabbit();
  game_test::PullAndRelease(run, degrees);
  std::vector<Shown> frames;
  for (int i = 0; i < 300; ++i) {
    run.Frame();
    if (rabbit.status == RabbitStatusEnum::Land) break;
    frames.push_back({rabbit.GetTransform().DrawnPosition(), rabbit.rigidbody->Velocity().x});
  }
  EXPECT_EQ(rabbit.status, RabbitStatusEnum::Land) << "the flight ends standing";
  return frames;
}

TEST(DrawnMotion, EveryFrameOfAFlightShowsTheRabbitFurtherOnTheWayItIsGoing) {
  struct Case {
    const char* name;
    std::string terrain;
    float degrees;
  };
  const std::string wall =
      R"({"name": "Wall", "components": [{"type": "PolygonCollider", "points": [[8, -8], [11, -8], [11, 20], [8, 20]]}]})";
  for (const Case& c : {Case{"an open arc", "", 60}, Case{"off a wall and back", wall, 40}}) {
    SceneSetup setup;
    setup.stages[0].terrain = c.terrain;
    GameSceneRun run(setup);
    run.Frames(20);
    std::vector<Shown> frames = Flight(run, c.degrees);
    ASSERT_GT(frames.size(), 30u) << c.name;
    int turns = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
      const Shown &a = frames[i - 1], &b = frames[i];
      EXPECT_FALSE(a.drawn.x == b.drawn.x && a.drawn.y == b.drawn.y)
          << c.name << ": frames " << i - 1 << " and " << i << " show the rabbit at the same place";
      // The drawn path lags the simulation by up to a step, so it turns within two frames of a contact.
      const bool nearTurn = (i >= 1 && (frames[i - 1].vx > 0) != (b.vx > 0)) ||
                            (i >= 2 && (frames[i - 2].vx > 0) != (b.vx > 0));
      if ((a.vx > 0) != (b.vx > 0)) ++turns;
      if (nearTurn) continue;
      const float ahead = b.vx > 0 ? b.drawn.x - a.drawn.x : a.drawn.x - b.drawn.x;
      EXPECT_GT(ahead, 0) << c.name << ": frame " << i << " drawn going back";
    }
    EXPECT_EQ(turns, c.terrain.empty() ? 0 : 1) << c.name;
  }
}

}  // namespace
