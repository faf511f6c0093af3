// The launch input driven through the real pointer routing: the aiming zoom's limits, a release that the
// input guard refuses, and the launch's sound.
#include "game/rabbit_move.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/sonavo_manager.h"
#include "engine/audio/audio_source.h"
#include "game/game_scene_run.h"
#include "game/rabbit.h"

namespace {

using engine::InputEvent;
using game_test::GameSceneRun;
using game_test::Pointer;
using game_test::SceneSetup;
using game_test::TestStage;

void PressAndPull(float dx, float dy) {
  Pointer(InputEvent::Type::PointerDown, 540, 600);
  for (int i = 1; i <= 10; ++i) Pointer(InputEvent::Type::PointerMove, 540 + dx * i / 10, 600 + dy * i / 10);
}

velmora::RabbitMove& Input(GameSceneRun& run) { return *run.World().FindFirst<velmora::RabbitMove>(); }

TEST(RabbitMove, TheAimingZoomStaysBetweenTheStartZoomAndTheStageWidth) {
  struct Case {
    float dx, dy;
    float limitLeft, limitRight;
    const char* expect;  // "start": the zoom the stage started with; "width": the widest the limits allow
  };
  for (Case c : {Case{0, 250, -10, 40, "start"}, Case{700, 700, -5, 8, "width"}}) {
    SceneSetup setup;
    setup.stages = {TestStage{10, c.limitLeft, c.limitRight, 30, 3}};
    GameSceneRun run(setup);
    run.Frames(3);
    PressAndPull(c.dx, c.dy);
    const float start = 10 * 0.5f * 1920 / 1080;
    const float widest = (c.limitRight - c.limitLeft) * 1920 / 1080 * 0.5f;
    const float expected = std::string(c.expect) == "start" ? start : widest;
    EXPECT_NEAR(Input(run).targetOrthographicSize, expected, 1e-3f) << c.expect;
    EXPECT_TRUE(Input(run).onDrag);
  }
}

TEST(RabbitMove, AReleaseRefusedByTheGuardChangesNothing) {
  GameSceneRun run;
  run.Frames(3);
  PressAndPull(300, 700);  // a long pull: the dots show and the aiming zoom moves
  velmora::Rabbit& rabbit = *run.Manager().rabbit();
  const float aimedZoom = Input(run).targetOrthographicSize;
  ASSERT_TRUE(rabbit.orbits.front()->Object().ActiveSelf());

  run.Manager().status = velmora::StatusEnum::Goal;  // the attempt has ended meanwhile
  const float life = run.Manager().life();
  Pointer(InputEvent::Type::PointerUp, 840, 1300);

  EXPECT_TRUE(rabbit.orbits.front()->Object().ActiveSelf()) << "the dots stay as they were";
  EXPECT_FLOAT_EQ(Input(run).targetOrthographicSize, aimedZoom)
      << "the saved camera targets are not restored";
  EXPECT_EQ(rabbit.status, velmora::RabbitStatusEnum::Land);
  EXPECT_FLOAT_EQ(run.Manager().life(), life);
}

TEST(RabbitMove, AReleaseLaunchesOnlyFromAPressThatWasTaken) {
  GameSceneRun run;
  run.Frames(3);
  velmora::Rabbit& rabbit = *run.Manager().rabbit();
  PressAndPull(0, 300);  // a small hop straight up
  Pointer(InputEvent::Type::PointerUp, 540, 900);
  run.Frame();
  ASSERT_NE(rabbit.status, velmora::RabbitStatusEnum::Land);
  run.Frames(10);
  // Pressed in the air, far below the first press, and held until the rabbit has landed: measured from the
  // first press this would be a long pull.
  Pointer(InputEvent::Type::PointerDown, 540, 1500);
  for (int i = 0; i < 240 && rabbit.status != velmora::RabbitStatusEnum::Land; ++i) run.Frame();
  ASSERT_EQ(rabbit.status, velmora::RabbitStatusEnum::Land);
  const float life = run.Manager().life();
  Pointer(InputEvent::Type::PointerMove, 540, 1510);
  EXPECT_FALSE(rabbit.orbits.front()->Object().ActiveSelf()) << "no dots for a press that was refused";
  Pointer(InputEvent::Type::PointerUp, 540, 1510);
  run.Frames(3);
  EXPECT_EQ(rabbit.status, velmora::RabbitStatusEnum::Land) << "the release launched";
  EXPECT_FLOAT_EQ(run.Manager().life(), life) << "the release was charged";
}

}  // namespace

namespace {

bool EffectPlaying(const std::string& path) {
  for (const auto& source : velmora::SonavoManager::instance().seStream().audioSources)
    if (source && source->Clip() && source->Clip()->Path() == path) return true;
  return false;
}

TEST(RabbitMove, ALaunchSpringsWithItsSoundAndACancelledPullIsSilent) {
  GameSceneRun run;
  run.Frames(3);
  PressAndPull(0, 150);  // too short: no launch
  Pointer(InputEvent::Type::PointerUp, 540, 750);
  run.Frame();
  EXPECT_FALSE(EffectPlaying("Audio/jump"));
  PressAndPull(-200, 500);
  Pointer(InputEvent::Type::PointerUp, 340, 1100);
  run.Frame();
  EXPECT_TRUE(EffectPlaying("Audio/jump"));
}

}  // namespace
