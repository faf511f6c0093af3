// No soft-locks, whatever the stage: after any launch the rabbit stands again, ready for the next one, or the
// attempt ends in a result, within a few seconds. Full-force launches in a fan of directions on every shipped
// stage; a stage with open ends; and a launch released on a frame without a physics step from a slope.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/result_popup.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "game/game_scene_manager.h"
#include "game/game_scene_run.h"
#include "game/rabbit.h"
#include "game/stage_data.h"
#include "game/velmora_config.h"
#include "persistence/save_data_manager.h"
#include "scenarios/shipped_config.h"
#include "support/test_app.h"

namespace {

using engine::InputEvent;
using game_test::Pointer;
using velmora::GameSceneManager;
using velmora::Rabbit;
using velmora::RabbitStatusEnum;
using velmora::StatusEnum;

constexpr char kReturned[] = "Rabbit returned to where it last stood";

// The shipped game scene at 540 x 960 on the stored stage `stage` (a bonus stage, which no save names, as the
// stage select places it); frames skip drawing.
class ShippedStage {
 public:
  explicit ShippedStage(int stage) : _app("", 540, 960) {
    const bool bonus = stage >= scenarios::MainStageCount();
    velmora::SaveDataManager::Instance().SetNowStage(bonus ? scenarios::MainStageCount() : stage);
    GameSceneManager::ChooseStage(bonus ? stage : -1);
    auto scene = engine::Resources::Load<engine::Template>("Scenes/GameScene");
    EXPECT_TRUE(scene);
    if (scene) _app.World().ReplaceScene("GameScene", *scene);
    Frames(20);  // the rabbit settles on the ground
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) _app.App().RunFrame();
  }
  GameSceneManager& Manager() { return *GameSceneManager::Instance(); }

 private:
  testing_support::TestApp _app;
};

// A press, a pull over ten frames and a release, launching toward `degrees` (0 = right, 90 = straight up) at
// the full force: 500 pixels is 1000 drag units at this size, past the 800 at which the force stops growing.
template <class Run>
void Launch(Run& run, float degrees) {
  const float rad = degrees * 3.14159265f / 180.0f;
  const float dx = -std::cos(rad) * 500, dy = std::sin(rad) * 500;
  Pointer(InputEvent::Type::PointerDown, 270, 300);
  run.Frames(1);
  for (int i = 1; i <= 10; ++i) {
    Pointer(InputEvent::Type::PointerMove, 270 + dx * i / 10, 300 + dy * i / 10);
    run.Frames(1);
  }
  Pointer(InputEvent::Type::PointerUp, 270 + dx, 300 + dy);
}

struct Outcome {
  bool ended = false;     // standing again, or the attempt over
  bool result = false;    // the attempt over
  bool returned = false;  // the rule had to bring the rabbit back
  float seconds = 0;      // from the release to the outcome
};

// Runs frames after a release until the rabbit stands again or the attempt has ended, for at most `limit`
// seconds.
template <class Run>
Outcome Follow(Run& run, float limit) {
  Outcome o;
  const size_t logged = engine::Log::Lines().size();
  for (int frame = 1; frame <= static_cast<int>(limit * 60); ++frame) {
    run.Frames(1);
    GameSceneManager& m = run.Manager();
    o.seconds = static_cast<float>(frame) / 60;
    if (m.status != StatusEnum::Playing) {
      o.ended = o.result = true;
      break;
    }
    if (frame > 2 && m.rabbit()->status == RabbitStatusEnum::Land) {
      o.ended = true;
      break;
    }
  }
  for (size_t i = logged; i < engine::Log::Lines().size(); ++i)
    o.returned |= engine::Log::Lines()[i].text == kReturned;
  return o;
}

// One case per shipped stage, so that the stages run side by side.
class FullForceLaunches : public testing::TestWithParam<int> {};

TEST_P(FullForceLaunches, InEveryDirectionEndStandingOrInAResult) {
  const float angles[] = {3, 15, 30, 45, 60, 75, 85, 90, 95, 105, 120, 135, 150, 165, 177};
  const int stage = GetParam();
  for (size_t i = 0; i < std::size(angles); ++i) {
    const float angle = angles[i];
    ShippedStage run(stage);
    ASSERT_EQ(run.Manager().stageData()->id, stage);
    // Every other launch is the last one the life allows: its landing must end the attempt.
    const bool last = i % 2 == 1;
    if (last) run.Manager().SetLife(-velmora::VelmoraConfig::Load()->JumpPoint());
    Launch(run, angle);
    Outcome o = Follow(run, Rabbit::kLongestFlight + 2);
    const std::string where = "stage " + std::to_string(stage + 1) + ", " + std::to_string(angle) +
                              " degrees" + (last ? ", last life" : "");
    ASSERT_TRUE(o.ended) << where << ": still " << engine::EnumToString(run.Manager().rabbit()->status);
    if (last && run.Manager().apple() == 0) {
      EXPECT_TRUE(o.result) << where << ": the landing with no life ends it";
    }
    if (o.result) {
      // A clear walks to the burrow and opens the result; nothing waits forever on the way.
      int frames = 0;
      while (run.Manager().status == StatusEnum::Goal &&
             engine::World::Current().FindAll<velmora::ResultPopup>().empty() && frames++ < 8 * 60)
        run.Frames(1);
      EXPECT_FALSE(engine::World::Current().FindAll<velmora::ResultPopup>().empty()) << where;
      continue;
    }
    // Standing, inside the stage, and the next press is accepted.
    GameSceneManager& m = run.Manager();
    engine::Vec3 p = m.rabbit()->GetTransform().Position();
    EXPECT_TRUE(m.bounds().Contains({p.x, p.y})) << where;
    EXPECT_GT(m.life(), 0) << where;
    EXPECT_FALSE(o.returned) << where << ": closed ends keep the rabbit in; the rule is for what they miss";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStage, FullForceLaunches, testing::Range(0, scenarios::StageCount()),
                         [](const testing::TestParamInfo<int>& info) {
                           const int n = info.param + 1;
                           return std::string(n < 10 ? "Stage0" : "Stage") + std::to_string(n);
                         });

// The rule does not depend on walls: a stage with open ends, left past its camera limit, off the end of its
// floor into the void, or above its top limit.
TEST(NoSoftLock, ARabbitThatLeavesAStageWithOpenEndsIsBroughtBackAndTheLaunchStaysSpent) {
  struct Case {
    const char* name;
    game_test::TestStage stage;
    float angle;
  };
  game_test::TestStage pastTheLimit;  // the floor runs on past the left limit at -10
  game_test::TestStage offTheFloor;   // the floor ends at x = -6, the limit is far beyond it
  offTheFloor.floorLeft = -6;
  offTheFloor.limitLeft = -40;
  game_test::TestStage aboveTheTop;  // a low sky
  aboveTheTop.limitUp = 3;
  for (const Case& c : {Case{"past the left limit", pastTheLimit, 150},
                        Case{"off the floor", offTheFloor, 150}, Case{"above the top", aboveTheTop, 90}}) {
    for (bool last : {false, true}) {
      game_test::SceneSetup setup;
      setup.width = 540;
      setup.height = 960;
      setup.stages = {c.stage};
      game_test::GameSceneRun run(setup);
      run.Frames(20);
      GameSceneManager& m = run.Manager();
      Rabbit& rabbit = *m.rabbit();
      const engine::Vec3 stood = rabbit.GetTransform().Position();
      if (last) m.SetLife(3);  // one launch's worth
      const float life = m.life();
      Launch(run, c.angle);
      Outcome o = Follow(run, 4);
      const std::string where = std::string(c.name) + (last ? ", last life" : "");
      ASSERT_TRUE(o.ended) << where;
      EXPECT_TRUE(o.returned) << where;
      EXPECT_LT(o.seconds, 3) << where;
      EXPECT_FLOAT_EQ(m.life(), life - 3) << where << ": the launch stays spent";
      engine::Vec3 at = rabbit.GetTransform().Position();
      EXPECT_NEAR(at.x, stood.x, 0.05f) << where;
      EXPECT_NEAR(at.y, stood.y, 0.05f) << where;
      EXPECT_EQ(rabbit.status, RabbitStatusEnum::Land) << where;
      EXPECT_EQ(o.result, last) << where << ": at no life the return is the landing that ends the attempt";
      EXPECT_EQ(run.World().FindAll<velmora::ResultPopup>().size(), last ? 1u : 0u) << where;
    }
  }
}

TEST(NoSoftLock, ARabbitThatNeverComesToRestIsBroughtBackAfterTheLongestFlight) {
  game_test::SceneSetup small;
  small.width = 180;
  small.height = 320;
  game_test::GameSceneRun run(small);
  run.Frames(20);
  Rabbit& rabbit = *run.Manager().rabbit();
  const engine::Vec3 stood = rabbit.GetTransform().Position();
  // Rocking on an edge, as far as the status can tell: off the ground, moving a little, never still.
  engine::PhysicsWorld::Current().Gravity({0, 0});
  rabbit.status = RabbitStatusEnum::Fall;
  rabbit.GetTransform().Position({0, 3, stood.z});
  rabbit.rigidbody->Velocity({0.02f, 0});
  run.Frames(static_cast<int>((Rabbit::kLongestFlight - 0.5f) * 60));
  EXPECT_EQ(rabbit.status, RabbitStatusEnum::Fall) << "a flight is not cut short";
  EXPECT_FALSE(engine::Log::Contains(kReturned));
  run.Frames(60);
  EXPECT_TRUE(engine::Log::Contains(kReturned));
  EXPECT_EQ(rabbit.status, RabbitStatusEnum::Land);
  EXPECT_NEAR(rabbit.GetTransform().Position().x, stood.x, 1e-3f);
  EXPECT_NEAR(rabbit.GetTransform().Position().y, stood.y, 1e-3f);
}

}  // namespace
