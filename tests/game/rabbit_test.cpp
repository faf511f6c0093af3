// The rabbit on a real game scene: its flight status, the walk-off after the finish tape, the empty-life
// landing and the apples it collects.
#include "game/rabbit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camera/camera_window.h"
#include "display/result_popup.h"
#include "engine/anim/animator_controller.h"
#include "engine/assets/resources.h"
#include "engine/core/environment.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/game_scene_run.h"
#include "game/item_object.h"
#include "game/stage_data.h"
#include "persistence/save_data_manager.h"

namespace {

using game_test::GameSceneRun;
using game_test::SceneSetup;
using velmora::Rabbit;
using velmora::RabbitStatusEnum;

// Time is frozen so that the test alone decides the velocity. Zero velocity while rising must
// change nothing, a downward velocity must turn Jump into Fall, and only from Fall does zero
// velocity become Land.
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

  // The 7 is a marker: the -50 expected below can then only have been written during the frame in
  // which the fall begins.
  run.Manager().cameraWindow->limitY = 7;
  rabbit.rigidbody->Velocity({1, -0.5f});
  run.Frame();
  EXPECT_EQ(rabbit.status, RabbitStatusEnum::Fall);
  EXPECT_FLOAT_EQ(run.Manager().cameraWindow->limitY, -50) << "the floor drops away as the fall begins";

  // Up().y would be about 0.87 if the 30-degree tilt were still there, so the 1 expected below
  // shows that landing resets the rotation.
  rabbit.rigidbody->Velocity({0, 0});
  run.Frame();
  EXPECT_EQ(rabbit.status, RabbitStatusEnum::Land);
  EXPECT_NEAR(rabbit.GetTransform().Up().y, 1, 1e-5f) << "it stands upright again";
  EXPECT_TRUE(engine::Log::Contains("Land"));
}

TEST(RabbitStatus, ARabbitThatCameToRestWhileRisingStandsAndLandsOnce) {
  game_test::SceneSetup small;
  small.width = 180;
  small.height = 320;
  GameSceneRun run(small);
  run.Frames(60);  // settled on the floor; its body has fallen asleep, its velocity exactly zero
  Rabbit& rabbit = *run.Manager().rabbit();
  // The rest of the test depends on an exact zero: any leftover downward speed would start the
  // fall by itself and hide the case of a sleeping body in Jump.
  ASSERT_EQ(rabbit.rigidbody->Velocity(), engine::Vec2{});
  // What a rabbit that touched a corner with its underside while still rising is left with.
  rabbit.status = RabbitStatusEnum::Jump;
  // Unlike the frozen test above, physics time runs here, and these frames must take the rabbit
  // from Jump through Fall to Land.
  run.Frames(3);
  EXPECT_EQ(rabbit.status, RabbitStatusEnum::Land);
  int lands = 0;
  // Each comparison adds 0 or 1, so only lines whose whole text is "Land" are counted.
  for (const engine::LogLine& line : engine::Log::Lines()) lands += line.text == "Land";
  EXPECT_EQ(lands, 1) << "through Fall, so the landing is counted once";
}

// The stage's floor with a ramp of about 30 degrees; the rabbit is set down on it.
GameSceneRun& OnTheRamp(GameSceneRun& run) {
  // The ramp rises 4 over 7, so at x = 2.78 its surface is at -2 + 3.78 * 4 / 7 = 0.16. A centre
  // at y = 0.72 is 0.56 above that, or about 0.49 measured square to the slope, which leaves the
  // rabbit only a short drop. Its own z is kept so that its depth does not change.
  run.Frames(5);
  Rabbit& rabbit = *run.Manager().rabbit();
  run.Manager().SetRabbitPosition({2.78f, 0.72f, rabbit.GetTransform().Position().z});
  run.Frames(3);
  return run;
}

TEST(RabbitStatus, AReleaseOnAFrameWithoutAPhysicsStepFromASlopeLaunchesAtAnyLife) {
  for (float life : {10.0f, 3.0f}) {  // full, and exactly one launch's worth
    game_test::SceneSetup setup;
    setup.width = 540;
    setup.height = 960;
    setup.stages[0].terrain =
        R"({"name": "Ramp", "components": [{"type": "PolygonCollider", "friction": 1, "points": [[-1, -2], [6, -2], [6, 2]]}]})";
    GameSceneRun run(setup);
    OnTheRamp(run);
    velmora::GameSceneManager& m = run.Manager();
    Rabbit& rabbit = *m.rabbit();
    m.SetLife(life);
    const float y0 = rabbit.GetTransform().Position().y;
    // In a window 540 wide a pixel is two drag units, so the 300 pixels pulled here make 600
    // units.
    game_test::Pointer(engine::InputEvent::Type::PointerDown, 270, 300);
    for (int i = 1; i <= 10; ++i) {
      run.Frame();
      game_test::Pointer(engine::InputEvent::Type::PointerMove, 270, 300 + 30 * i);
    }
    // Wait for a frame that will run no physics step, then let go with the body as standing on a slope leaves
    // it between steps: a tiny downward velocity.
    const engine::TimeState& clock = run.World().Clock();
    while (clock.fixedAccumulator + 1.0f / 60 >= engine::Time::kFixedStep) run.Frame();
    // Set after the waiting loop, because a physics step in one of those frames would replace it.
    // The speed is negligible, but its sign is that of a fall, which must not turn the fresh Jump
    // into Fall.
    rabbit.rigidbody->Velocity({0, -1e-7f});
    game_test::Pointer(engine::InputEvent::Type::PointerUp, 270, 600);
    run.Frame();
    EXPECT_EQ(rabbit.status, RabbitStatusEnum::Jump) << life << ": no fall before the force has acted";
    EXPECT_EQ(m.status, velmora::StatusEnum::Playing) << life;
    // A launch costs 3, so the lives go from 10 to 7 and from 3 to 0. In the second case the
    // attempt is still Playing with nothing left, since an empty life is judged at the landing.
    EXPECT_FLOAT_EQ(m.life(), life - 3) << life;

    run.Frames(30);
    // Thirty frames are half a second. The height gained shows that the launch force really acted,
    // not just that the status changed.
    EXPECT_GT(rabbit.GetTransform().Position().y, y0 + 2) << life << ": it flies";
    // A second pull in mid-air is refused and costs nothing.
    game_test::Pointer(engine::InputEvent::Type::PointerDown, 270, 300);
    for (int i = 1; i <= 10; ++i)
      game_test::Pointer(engine::InputEvent::Type::PointerMove, 270, 300 + 30 * i);
    game_test::Pointer(engine::InputEvent::Type::PointerUp, 270, 600);
    EXPECT_FLOAT_EQ(m.life(), life - 3) << life;
    EXPECT_NE(rabbit.status, RabbitStatusEnum::Land) << life;
    EXPECT_EQ(m.status, velmora::StatusEnum::Playing) << life << ": the attempt goes on until the landing";
  }
}

TEST(RabbitLaunch, TheDotsOfAPullShowWhereTheReleaseOfThatPullSendsTheRabbit) {
  struct Case {
    float dx, dy;  // drag-space pull from the press (1080 x 1920: one unit a pixel)
  };
  // The pulls cover straight, slanted to each side, and one of 1400 units. That last one is beyond
  // the 1000 at which the force is already full, so the dots must respect the same cap as the
  // release.
  for (Case c : {Case{0, 600}, Case{300, 400}, Case{-250, 500}, Case{0, 1400}}) {
    GameSceneRun run;
    run.Frames(10);
    Rabbit& rabbit = *run.Manager().rabbit();
    // Pressing at y = 500 leaves room for the longest pull, which ends at 1900 in a window 1920
    // high.
    game_test::Pointer(engine::InputEvent::Type::PointerDown, 540, 500);
    run.Frame();
    game_test::Pointer(engine::InputEvent::Type::PointerMove, 540 + c.dx, 500 + c.dy);
    run.Frame();
    std::vector<engine::Vec3> dots;
    // The positions are copied while the pull is still held, so whatever the release does to the
    // dots cannot alter what the flight is compared with.
    for (size_t i = 0; i < 3; ++i) dots.push_back(rabbit.orbits[i]->GetTransform().Position());
    ASSERT_TRUE(rabbit.orbits[0]->Object().ActiveSelf()) << c.dx << ", " << c.dy;
    game_test::Pointer(engine::InputEvent::Type::PointerUp, 540 + c.dx, 500 + c.dy);
    // Dot i shows the flight 0.1 s * (i + 1) after the release: six fixed steps a dot.
    for (size_t i = 0; i < dots.size(); ++i) {
      // The frames add up over the loop: the dots are compared after 6, 12 and 18 frames, that is
      // 0.1, 0.2 and 0.3 seconds of one flight.
      run.Frames(6);
      const engine::Vec3 at = rabbit.GetTransform().Position();
      EXPECT_NEAR(at.x, dots[i].x, 0.06f) << c.dx << ", " << c.dy << " dot " << i;
      EXPECT_NEAR(at.y, dots[i].y, 0.06f) << c.dx << ", " << c.dy << " dot " << i;
    }
  }
}

// The name must belong to the placed stage and its object must carry a collider, since both
// lookups are dereferenced directly.
engine::Collider& NamedTrigger(GameSceneRun& run, const std::string& name) {
  return *run.Manager().stageData()->Object().Find(name)->Get<engine::Collider>();
}

TEST(RabbitWalkOff, TheFinishTapeWalksTheRabbitTheWayItWasMovingAndMirrorsItToWalkRight) {
  struct Case {
    float vx;
    float direction;
    bool mirrored;
  };
  // A rabbit with no sideways speed has no direction to keep; the third case fixes that it then
  // walks right.
  for (Case c : {Case{-2, -1, false}, Case{2, 1, true}, Case{0, 1, true}}) {
    GameSceneRun run;
    run.Frames(10);
    Rabbit& rabbit = *run.Manager().rabbit();
    float x0 = rabbit.GetTransform().Position().x;
    // The trigger is called by hand straight after this, with no frame between, so the handler
    // sees exactly this velocity.
    rabbit.rigidbody->Velocity({c.vx, 0});
    rabbit.OnTriggerEnter(NamedTrigger(run, "FinishLineTape"));
    EXPECT_EQ(run.Manager().status, velmora::StatusEnum::Goal) << c.vx;
    // Unmirrored, the rabbit faces its local -x. Turning that vector by the rotation gives +1 when
    // it is mirrored, so the mirroring is checked as a rotation and not as a scale.
    engine::Vec3 facing = rabbit.GetTransform().Rotation() * engine::Vec3{-1, 0, 0};
    EXPECT_NEAR(facing.x, c.mirrored ? 1 : -1, 1e-4f) << c.vx;
    run.Frames(90);
    float moved = rabbit.GetTransform().Position().x - x0;
    // Ninety frames are 1.5 seconds, at most 3 units at this speed. Multiplying by the direction
    // makes a walk the right way positive, so one pair of bounds serves both sides.
    EXPECT_GT(moved * c.direction, 1.0f) << c.vx << ": walks at 2 units a second";
    EXPECT_LT(moved * c.direction, 3.0f) << c.vx;
  }
}

TEST(RabbitWalkOff, OnlyThePlacedStagesOwnTapeAndGoalEndTheAttemptNotAnotherObjectOfTheirName) {
  SceneSetup setup;
  // The props hang at y = 20, far above the rabbit, so they are touched only by the direct calls
  // below.
  setup.stages[0].terrain =
      R"({"name": "Props", "children": [{"name": "FinishLineTape", "position": [5, 20], "components": [)"
      R"({"type": "BoxCollider", "size": [0.6, 4], "isTrigger": true}]}, {"name": "Goal", "position": [8, 20],)"
      R"( "components": [{"type": "BoxCollider", "size": [0.8, 3], "isTrigger": true}]}]})";
  GameSceneRun run(setup);
  run.Frames(10);
  Rabbit& rabbit = *run.Manager().rabbit();
  engine::SceneObject& props = *run.Manager().stageData()->Object().Find("Props");
  for (const char* name : {"FinishLineTape", "Goal"})
    rabbit.OnTriggerEnter(*props.Find(name)->Get<engine::Collider>());
  EXPECT_EQ(run.Manager().status, velmora::StatusEnum::Playing) << "a prop of the same name is only a prop";
  EXPECT_FALSE(run.Manager().ResultShown());
  // The same two names, now looked up on the stage itself, show that the props were refused for
  // which object they are and not because the handler was idle.
  rabbit.OnTriggerEnter(NamedTrigger(run, "FinishLineTape"));
  rabbit.OnTriggerEnter(NamedTrigger(run, "Goal"));
  EXPECT_EQ(run.Manager().status, velmora::StatusEnum::Goal);
  EXPECT_TRUE(run.Manager().ResultShown());
}

TEST(RabbitWalkOff, AnAnimatorWithoutTheWalkEndsTheRunNamingItsFileWhenTheRabbitStarts) {
  GameSceneRun run;
  run.Frames(2);
  auto& exit = engine::Statics<engine::Environment>().exitRequest;
  EXPECT_FALSE(exit) << "the shipped rabbit walks";
  // The controller exists only as this text and has a single idle state. It is loaded below by its
  // name without the ending.
  engine::Resources::AddText(
      "Tests/NoWalk.controller.json",
      R"({"defaultState": "idle", "states": [{"name": "idle", "clip": "Anim/RabbitIdle"}]})");
  Rabbit& rabbit = *run.Manager().rabbit();
  rabbit.animator->controller = engine::Resources::Load<engine::AnimatorController>("Tests/NoWalk");
  // The check for the walk state runs on start, so OnStart is called again by hand once the
  // controller has been swapped.
  rabbit.OnStart();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->code, 1);
  EXPECT_TRUE(exit->message.starts_with("Tests/NoWalk")) << exit->message;
  EXPECT_NE(exit->message.find(Rabbit::kWalkState), std::string::npos) << exit->message;
  // This is a reference into the shared environment, so the reset withdraws the request itself and
  // not a copy.
  exit.reset();
}

TEST(RabbitWalkOff, TouchingTheTapeAgainNeitherDoublesTheWalkNorCountsTheClearTwice) {
  for (float vx : {-2.0f, 2.0f}) {
    GameSceneRun run;
    run.Frames(10);
    Rabbit& rabbit = *run.Manager().rabbit();
    velmora::SaveDataManager& save = velmora::SaveDataManager::Instance();
    const float x0 = rabbit.GetTransform().Position().x;
    rabbit.rigidbody->Velocity({vx, 0});
    // Both touches come without a frame between them. The save starts at stage 0, so one clear
    // gives 1, and a second one counted would give 2.
    for (int touch = 0; touch < 2; ++touch) {
      rabbit.OnTriggerEnter(NamedTrigger(run, "FinishLineTape"));
      EXPECT_EQ(save.GetNowStage(), 1) << vx << " touch " << touch;
    }
    run.Frames(90);
    const float moved = std::fabs(rabbit.GetTransform().Position().x - x0);
    EXPECT_GT(moved, 1.0f) << vx;
    // Two walks added together would cover 4 * 1.5 = 6 units, well outside this bound.
    EXPECT_LT(moved, 3.0f) << vx << ": one walk at 2 units a second, not two";
  }
}

TEST(RabbitLanding, OnlyAnEmptyLifeEndsTheAttempt) {
  struct Case {
    float life;
    bool ends;
  };
  // A life of 0.5 cannot pay for a launch, which costs 3, yet it is not empty, so the attempt goes
  // on.
  for (Case c : {Case{0, true}, Case{0.5f, false}, Case{10, false}}) {
    GameSceneRun run;
    run.Manager().SetLife(c.life);
    run.Manager().rabbit()->Land();
    EXPECT_TRUE(engine::Log::Contains("Land")) << c.life;
    // An attempt that fails for lack of life also ends in the status Goal. No frame has run since
    // Land(), so the status and the popup must come from that call itself.
    EXPECT_EQ(run.Manager().status == velmora::StatusEnum::Goal, c.ends) << c.life;
    EXPECT_EQ(run.World().FindAll<velmora::ResultPopup>().size(), c.ends ? 1u : 0u) << c.life;
  }
}

TEST(RabbitApples, ACollectedAppleIsHiddenWholeAndARetryShowsEveryAppleAgain) {
  GameSceneRun run;
  velmora::GameSceneManager& m = run.Manager();
  run.Frame();
  // Life starts below the full 10 so that the gain of 2 can be seen as 5 becoming 7.
  m.SetLife(5);
  velmora::ItemObject& first = *m.items().front();
  // The collider sits on a child of the apple, beside the picture. Hiding the parent therefore
  // takes both away at once.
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
  // The list is read afresh after the restart; the references taken from the first attempt are not
  // used again.
  ASSERT_EQ(m.items().size(), 3u);
  for (const auto& item : m.items()) {
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->Object().ActiveInHierarchy());
    EXPECT_TRUE(item->Object().Parent()->Find("Picture")->ActiveInHierarchy());
  }
  EXPECT_EQ(m.apple(), 0);
}

}  // namespace
