// The rabbit on a real game scene: its flight status, the walk-off after the finish tape, the empty-life landing
// and the apples it collects.
#include <gtest/gtest.h>

#include <string>

#include "camera/camera_window.h"
#include "display/result_popup.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/game_scene_run.h"
#include "game/item_object.h"
#include "game/rabbit.h"
#include "game/stage_data.h"

namespace {

using game_test::GameSceneRun;
using velmora::Rabbit;
using velmora::RabbitStatusEnum;

TEST(RabbitStatus, ARisingRabbitAtRestMustFallBeforeItLands) {
  GameSceneRun run;
  run.Frame();
  run.FreezeTime();  // velocities stay as set: no physics step in between
  Rabbit& rabbit = *run.Manager().rabbit();
  rabbit.status = RabbitStatusEnum::Jump;
  rabbit.GetTransform().LocalEulerAngles({0, 0, 30});
  rabbit.rigidbody->Velocity({0, 0});
  run.Frames(3);
  EXPECT_EQ(rabbit.status, RabbitStatusEnum::Jump);
  EXPECT_FALSE(engine::Log::Contains("Land"));

  run.Manager().cameraWindow->limitY = 7;
  rabbit.rigidbody->Velocity({1, -0.5f});
  run.Frame();
  EXPECT_EQ(rabbit.status, RabbitStatusEnum::Fall);
  EXPECT_FLOAT_EQ(run.Manager().cameraWindow->limitY, -50) << "the floor drops away as the fall begins";

  rabbit.rigidbody->Velocity({0, 0});
  run.Frame();
  EXPECT_EQ(rabbit.status, RabbitStatusEnum::Land);
  EXPECT_NEAR(rabbit.GetTransform().Up().y, 1, 1e-5f) << "it stands upright again";
  EXPECT_TRUE(engine::Log::Contains("Land"));
}

engine::Collider& NamedTrigger(GameSceneRun& run, const std::string& name) {
  return *run.Manager().stageData()->Object().Find(name)->Get<engine::Collider>();
}

TEST(RabbitWalkOff, TheFinishTapeWalksTheRabbitTheWayItWasMovingAndMirrorsItToWalkRight) {
  struct Case {
    float vx;
    float direction;
    bool mirrored;
  };
  for (Case c : {Case{-2, -1, false}, Case{2, 1, true}, Case{0, 1, true}}) {
    GameSceneRun run;
    run.Frames(10);
    Rabbit& rabbit = *run.Manager().rabbit();
    float x0 = rabbit.GetTransform().Position().x;
    rabbit.rigidbody->Velocity({c.vx, 0});
    rabbit.OnTriggerEnter(NamedTrigger(run, "FinishLineTape"));
    EXPECT_EQ(run.Manager().status, velmora::StatusEnum::Goal) << c.vx;
    engine::Vec3 facing = rabbit.GetTransform().Rotation() * engine::Vec3{-1, 0, 0};
    EXPECT_NEAR(facing.x, c.mirrored ? 1 : -1, 1e-4f) << c.vx;
    run.Frames(90);
    float moved = rabbit.GetTransform().Position().x - x0;
    EXPECT_GT(moved * c.direction, 1.0f) << c.vx << ": walks at 2 units a second";
    EXPECT_LT(moved * c.direction, 3.0f) << c.vx;
  }
}

TEST(RabbitLanding, OnlyAnEmptyLifeEndsTheAttempt) {
  struct Case {
    float life;
    bool ends;
  };
  for (Case c : {Case{0, true}, Case{0.5f, false}, Case{10, false}}) {
    GameSceneRun run;
    run.Manager().SetLife(c.life);
    run.Manager().rabbit()->Land();
    EXPECT_TRUE(engine::Log::Contains("Land")) << c.life;
    EXPECT_EQ(run.Manager().status == velmora::StatusEnum::Goal, c.ends) << c.life;
    EXPECT_EQ(run.World().FindAll<velmora::ResultPopup>().size(), c.ends ? 1u : 0u) << c.life;
  }
}

TEST(RabbitApples, ACollectedAppleIsHiddenWholeAndARetryShowsEveryAppleAgain) {
  GameSceneRun run;
  velmora::GameSceneManager& m = run.Manager();
  run.Frame();
  m.SetLife(5);
  velmora::ItemObject& first = *m.items().front();
  engine::SceneObject& apple = *first.Object().Parent();
  run.Manager().rabbit()->OnTriggerEnter(*first.Object().Get<engine::Collider>());
  EXPECT_FALSE(apple.ActiveSelf());
  EXPECT_FALSE(apple.Find("Picture")->ActiveInHierarchy());
  EXPECT_FALSE(first.Object().ActiveInHierarchy()) << "its trigger cannot fire again";
  EXPECT_EQ(m.apple(), 1);
  EXPECT_FLOAT_EQ(m.life(), 7);
  EXPECT_EQ(m.items().size(), 3u) << "a collected apple still belongs to the stage";

  m.GameStart();
  run.Frame();
  ASSERT_EQ(m.items().size(), 3u);
  for (const auto& item : m.items()) {
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->Object().ActiveInHierarchy());
    EXPECT_TRUE(item->Object().Parent()->Find("Picture")->ActiveInHierarchy());
  }
  EXPECT_EQ(m.apple(), 0);
}

}  // namespace
