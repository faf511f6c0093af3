// The things of the world that are not ordinary ground, on a real game scene: a spring pad that throws a
// landing rabbit, a moving platform that carries a standing one, and a key that opens gates. For each, its
// rule and the ways it could leave the rabbit stuck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/game_scene_run.h"
#include "game/moving_platform.h"
#include "game/rabbit.h"
#include "game/spring_pad.h"
#include "game/stage_data.h"
#include "game/stage_gate.h"

namespace {

using game_test::GameSceneRun;
using velmora::Rabbit;
using velmora::RabbitStatusEnum;

// Must match the logged line. One test requires it after a fall into the void, another requires
// its absence.
constexpr char kReturned[] = "Rabbit returned to where it last stood";

// The test stage's floor reaches from x = -3 to 3 (its top at y = -2), so what lies beyond it is over the
// void.
GameSceneRun Stage(const std::string& terrain) {
  game_test::SceneSetup setup;
  setup.width = 540;
  setup.height = 960;
  setup.stages[0].floorLeft = -3;
  setup.stages[0].floorRight = 3;
  // The terrain is one JSON object or several joined by commas, which is how the callers add a
  // roof or a wall.
  setup.stages[0].terrain = terrain;
  return GameSceneRun(setup);
}

// Sets the rabbit down, falling, at `at`, as if it came there at the end of a flight.
void DropRabbitAt(GameSceneRun& run, engine::Vec2 at) {
  // The velocity is cleared so that nothing of an earlier motion remains, and the status is set to
  // Fall because a landing is recognised from there; a rabbit left in Land would look as if it
  // already stood.
  Rabbit& rabbit = *run.Manager().rabbit();
  run.Manager().SetRabbitPosition({at.x, at.y, rabbit.GetTransform().Position().z});
  rabbit.rigidbody->Velocity({0, 0});
  rabbit.status = RabbitStatusEnum::Fall;
}

// Frames until the rabbit stands again (at most `seconds`); true when it does.
bool UntilStanding(GameSceneRun& run, float seconds) {
  Rabbit& rabbit = *run.Manager().rabbit();
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    run.Frame();
    // The first three frames do not count. A rabbit just dropped is in Fall with zero velocity,
    // which can read as a landing in mid-air before gravity has moved it.
    if (i > 2 && rabbit.status == RabbitStatusEnum::Land) return true;
  }
  return false;
}

// Takes a name or a path such as "Key/Trigger" below the placed stage, which must exist and carry
// a T. After GameStart the object has to be looked up again, as the key test does.
template <class T>
T& Named(GameSceneRun& run, const std::string& name) {
  return *run.Manager().stageData()->Object().Find(name)->template Get<T>();
}

// The position is the pad's centre, so a level pad at y = -1 has its top at -0.8. The angle turns
// the whole object, and with it the direction of the throw.
std::string Spring(const std::string& name, float x, float y, float angle, float speed) {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
         R"(], "rotation": [0, 0, )" + std::to_string(angle) + R"(], "components": [
    {"type": "BoxCollider", "size": [1.6, 0.4]}, {"type": "SpringPad", "speed": )" +
         std::to_string(speed) + "}]}";
}

TEST(SpringPad, ALandingThrowsTheRabbitAlongThePadAtItsSpeedForNoLife) {
  struct Case {
    float angle;  // degrees, counter-clockwise
    float speed;
  };
  // The second pad leans to the right: at -30 degrees and speed 11 the throw should be about (5.5,
  // 9.5).
  for (Case c : {Case{0, 9}, Case{-30, 11}}) {
    GameSceneRun run = Stage(Spring("Pad", 8, -1, c.angle, c.speed));
    run.Frames(10);
    velmora::GameSceneManager& m = run.Manager();
    Rabbit& rabbit = *m.rabbit();
    const float life = m.life();
    DropRabbitAt(run, {8, 0.2f});
    engine::Vec2 thrown;
    // A zero vector stands for "not thrown yet". The loop keeps the first velocity that clearly
    // points upward, before gravity has slowed it much, and gives up after one second.
    for (int i = 0; i < 60 && thrown == engine::Vec2{}; ++i) {
      run.Frame();
      if (rabbit.rigidbody->Velocity().y > 1) thrown = rabbit.rigidbody->Velocity();
    }
    const float rad = c.angle * 3.14159265f / 180;
    EXPECT_NEAR(thrown.x, -std::sin(rad) * c.speed, 0.3f) << c.angle;
    EXPECT_NEAR(thrown.y, std::cos(rad) * c.speed, 0.3f) << c.angle;
    EXPECT_NE(rabbit.status, RabbitStatusEnum::Land) << c.angle;
    EXPECT_FLOAT_EQ(m.life(), life) << c.angle << ": a spring costs no life";
    EXPECT_EQ(m.launches(), 0) << c.angle << ": nor counts as a launch";
  }
}

// Whatever is around a pad, the flight it starts ends with the rabbit standing, inside the stage, on its own.
TEST(SpringPad, EachPadFiresOnceAFlightSoTheRabbitAlwaysStandsAgain) {
  struct Case {
    const char* name;
    std::string terrain;
    engine::Vec2 drop;
  };
  const std::string roof =
      R"({"name": "Roof", "components": [{"type": "PolygonCollider", "points": [[5, 3], [11, 3], [11, 4], [5, 4]]}]})";
  // Each case could go on for ever if a pad fired at every landing: straight up and down, back
  // from the roof, or to and fro between two pads that lean toward each other.
  for (const Case& c : {
           Case{"open sky: back down onto the spent pad", Spring("Pad", 8, -1, 0, 9), {8, 0.2f}},
           Case{"under a roof", Spring("Pad", 8, -1, 0, 12) + "," + roof, {8, 0.2f}},
           Case{"two pads facing each other",
                Spring("A", 6, -1, -35, 7) + "," + Spring("B", 10, -1, 35, 7),
                {6, 0.2f}},
       }) {
    GameSceneRun run = Stage(c.terrain);
    run.Frames(10);
    DropRabbitAt(run, c.drop);
    EXPECT_TRUE(UntilStanding(run, 5)) << c.name;
    // A rabbit that missed the pads and was brought back to the floor would also end up standing,
    // so standing alone does not prove the rule.
    EXPECT_FALSE(engine::Log::Contains(kReturned)) << c.name << ": the pads end it, not the return rule";
    Rabbit& rabbit = *run.Manager().rabbit();
    // An assertion rather than an expectation, because the next check dereferences the ground.
    ASSERT_NE(rabbit.Ground(), nullptr) << c.name;
    EXPECT_NE(velmora::SpringPad::Of(*rabbit.Ground()), nullptr) << c.name << ": it stands on a pad";
    EXPECT_GT(rabbit.GetTransform().Position().y, -1) << c.name;
  }
}

TEST(SpringPad, APadDoesNotFireOnceTheAttemptHasEnded) {
  GameSceneRun run = Stage(Spring("Pad", 8, -1, 0, 9));
  run.Frames(10);
  // Only the status is changed; the drop is the same one that fires the pad in the first test of
  // this group.
  run.Manager().status = velmora::StatusEnum::Goal;  // walking to the burrow
  DropRabbitAt(run, {8, 0.2f});
  run.Frames(30);
  EXPECT_LT(run.Manager().rabbit()->rigidbody->Velocity().y, 0.5f);
  // The drop starts at y = 0.2, so being below 0 half a second later shows that it came down and
  // stayed there, resting near -0.35.
  EXPECT_LT(run.Manager().rabbit()->GetTransform().Position().y, 0);
}

// The travel is an offset from the start position. The box is 0.5 high, so its top lies 0.25 above
// the given y, and a standing rabbit's centre is about 0.7 above it.
std::string Platform(float x, float y, engine::Vec2 travel, float speed) {
  return R"({"name": "Platform", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
         R"(], "components": [{"type": "RigidBody", "bodyType": "Kinematic"},
    {"type": "BoxCollider", "size": [3, 0.5]}, {"type": "MovingPlatform", "travel": [)" +
         std::to_string(travel.x) + ", " + std::to_string(travel.y) + R"(], "speed": )" +
         std::to_string(speed) + R"(, "pause": 0.2}]})";
}

// A rabbit set down on the platform, standing on it.
Rabbit& OnThePlatform(GameSceneRun& run, engine::Vec2 platform) {
  // In these ten frames the platform can move at most 0.33 units at speed 2, far less than half
  // its width of 3, so it is still under the place where the rabbit is dropped.
  run.Frames(10);
  DropRabbitAt(run, {platform.x, platform.y + 1.2f});
  // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal form.
  EXPECT_TRUE(UntilStanding(run, 2));
  return *run.Manager().rabbit();
}

TEST(MovingPlatform, CarriesAStandingRabbitAtRestAndALaunchTakesNothingOfItsMotion) {
  GameSceneRun run = Stage(Platform(8, 0, {6, 0}, 2));
  Rabbit& rabbit = OnThePlatform(run, {8, 0});
  auto& platform = Named<velmora::MovingPlatform>(run, "Platform");
  const float offset = rabbit.GetTransform().Position().x - platform.GetTransform().Position().x;
  const engine::Vec3 start = rabbit.GetTransform().Position();
  for (int i = 0; i < 60; ++i) {
    run.Frame();
    ASSERT_EQ(rabbit.status, RabbitStatusEnum::Land) << i;
    // The ride changes the rabbit's position and not its velocity, which is why a launch from here
    // inherits nothing.
    EXPECT_LT(rabbit.rigidbody->Velocity().Magnitude(), 1e-3f) << i << ": its own velocity stays zero";
  }
  // One second at speed 2 is up to 2 units; the lower bound leaves time for a pause, and the path
  // of 6 is too long to turn back within it.
  EXPECT_GT(rabbit.GetTransform().Position().x - start.x, 1.0f) << "it rode along";
  EXPECT_NEAR(rabbit.GetTransform().Position().x - platform.GetTransform().Position().x, offset, 0.02f);
  EXPECT_NEAR(rabbit.GetTransform().Position().y, start.y, 0.02f);
  // The last stand is still the place on the floor near x = 0, although the rabbit now stands near
  // x = 8.
  EXPECT_NEAR(rabbit.LastStand().x, 0, 0.05f) << "a return goes to fixed ground, not the platform";

  // Straight up at 1000 drag units (the force's full 800): nothing sideways from the platform.
  game_test::Pointer(engine::InputEvent::Type::PointerDown, 270, 300);
  run.Frame();
  for (int i = 1; i <= 10; ++i) {
    game_test::Pointer(engine::InputEvent::Type::PointerMove, 270, 300 + 50 * i);
    run.Frame();
  }
  game_test::Pointer(engine::InputEvent::Type::PointerUp, 270, 800);
  run.Frames(3);
  EXPECT_EQ(rabbit.status, RabbitStatusEnum::Jump);
  EXPECT_NEAR(rabbit.rigidbody->Velocity().x, 0, 1e-3f);
  EXPECT_GT(rabbit.rigidbody->Velocity().y, 14);
  const float x = rabbit.GetTransform().Position().x;
  // In twenty frames the platform can move about 0.67 units, so a rabbit still carried would miss
  // the narrow tolerance below by far.
  run.Frames(20);
  EXPECT_NEAR(rabbit.GetTransform().Position().x, x, 1e-3f) << "once launched it is not carried";
}

// Carried toward a wall, or lifted toward a roof, the rabbit is never pushed into the terrain: the platform
// turns back, and the rabbit stays standing on it, ready to launch.
TEST(MovingPlatform, ACarriedRabbitThatMeetsAWallOrARoofTurnsThePlatformBack) {
  struct Case {
    const char* name;
    engine::Vec2 travel;
    std::string obstacle;
    bool horizontal;
    float limit;  // the rabbit's centre may not pass this x (or y)
  };
  for (
      const Case& c : {
          // The path would take the platform's centre to x = 14, beyond the wall, and the rabbit
          // with it. The limit is the wall's face less the 0.45 from the rabbit's centre to its
          // side; the roof case does the same upward.
          Case{
              "a wall",
              {6, 0},
              R"({"name": "Wall", "components": [{"type": "PolygonCollider", "points": [[12.5, -3], [13.5, -3], [13.5, 6], [12.5, 6]]}]})",
              true,
              12.5f - 0.45f},
          Case{
              "a roof",
              {0, 6},
              R"({"name": "Roof", "components": [{"type": "PolygonCollider", "points": [[5, 4], [11, 4], [11, 5], [5, 5]]}]})",
              false,
              4 - 0.45f},
      }) {
    GameSceneRun run = Stage(Platform(8, 0, c.travel, 2) + "," + c.obstacle);
    Rabbit& rabbit = OnThePlatform(run, {8, 0});
    auto& platform = Named<velmora::MovingPlatform>(run, "Platform");
    float furthest = -1e9f;
    bool turned = false;
    // Four seconds are enough to reach either obstacle, about 2 seconds away at most, and to see
    // the platform on its way back.
    for (int i = 0; i < 4 * 60; ++i) {
      run.Frame();
      const engine::Vec3 p = rabbit.GetTransform().Position();
      // Only the axis of travel is followed, so one limit serves both the sideways and the upward
      // case.
      furthest = std::max(furthest, c.horizontal ? p.x : p.y);
      turned |= platform.Returning() && platform.Progress() < 0.99f;
      ASSERT_EQ(rabbit.status, RabbitStatusEnum::Land) << c.name << " frame " << i;
    }
    EXPECT_TRUE(turned) << c.name << ": it went back before the end of its path";
    EXPECT_LT(furthest, c.limit + 0.06f) << c.name << ": not pushed into it";
    // 0.25 from the platform's centre to its top plus 0.45 up to the rabbit's centre gives 0.7,
    // whichever way the platform moves.
    EXPECT_NEAR(rabbit.GetTransform().Position().y - platform.GetTransform().Position().y, 0.7f, 0.05f)
        << c.name << ": still standing on the platform";
  }
}

// The bars continue the floor: they start at its right end, x = 3, with their top at the same y =
// -2. The key hangs at y = 4 above the rabbit, and its trigger is a child, so hiding the parent
// removes the whole key.
const std::string kGateStage = R"({"name": "Gate", "components": [{"type": "StageGate"}], "children": [
    {"name": "Bars", "components": [{"type": "PolygonCollider", "points": [[3, -3], [6, -3], [6, -2], [3, -2]]}]}]},
  {"name": "Key", "position": [0, 4], "children": [
    {"name": "Trigger", "components": [{"type": "CircleCollider", "radius": 0.4, "isTrigger": true},
                                       {"type": "StageKey", "gates": ["@Gate#StageGate"]}]}]})";

TEST(StageKey, TouchingTheKeyHidesItAndOpensItsGatesOnce) {
  GameSceneRun run = Stage(kGateStage);
  run.Frames(10);
  auto& key = Named<velmora::StageKey>(run, "Key/Trigger");
  auto& gate = Named<velmora::StageGate>(run, "Gate");
  // Apples and life are noted before the touch, because the same trigger handler also collects
  // apples, which change both.
  const int apples = run.Manager().apple();
  const float life = run.Manager().life();
  run.Manager().rabbit()->OnTriggerEnter(*key.Object().Get<engine::Collider>());
  EXPECT_TRUE(key.IsCollected());
  EXPECT_FALSE(key.Object().Parent()->ActiveSelf()) << "the whole key is hidden";
  EXPECT_TRUE(gate.IsOpen());
  EXPECT_FALSE(gate.Object().ActiveInHierarchy());
  EXPECT_EQ(run.Manager().apple(), apples) << "a key is not an apple";
  EXPECT_FLOAT_EQ(run.Manager().life(), life);

  // The way is open: a rabbit over the gate's place falls through it.
  DropRabbitAt(run, {4.5f, -1});
  run.Frames(60);
  // The bars' underside is at y = -3, so a rabbit below that has passed right through their place.
  EXPECT_LT(run.Manager().rabbit()->GetTransform().Position().y, -3);

  run.Manager().GameStart();
  run.Frame();
  // Looked up again because the restart places the stage anew; the earlier reference belongs to
  // the finished attempt.
  EXPECT_FALSE(Named<velmora::StageGate>(run, "Gate").IsOpen()) << "a retry closes it again";
  EXPECT_TRUE(Named<velmora::StageGate>(run, "Gate").Object().ActiveInHierarchy());
}

TEST(StageKey, ARabbitStandingOnAGateThatOpensFallsAndIsBroughtBackToFixedGround) {
  GameSceneRun run = Stage(kGateStage);
  run.Frames(10);
  DropRabbitAt(run, {4.5f, -1});
  // The rabbit must really stand on the bars first, or the fall below would prove nothing about
  // the gate.
  ASSERT_TRUE(UntilStanding(run, 2));
  Rabbit& rabbit = *run.Manager().rabbit();
  EXPECT_NEAR(rabbit.LastStand().x, 0, 0.05f) << "a gate is not fixed ground";
  Named<velmora::StageGate>(run, "Gate").Open();
  // Checked before a frame has run: opening the gate itself must put the standing rabbit into
  // Fall, since its ground has just gone.
  EXPECT_EQ(rabbit.status, RabbitStatusEnum::Fall);
  // The four seconds cover both the fall into the void and the return to the floor.
  EXPECT_TRUE(UntilStanding(run, 4));
  EXPECT_TRUE(engine::Log::Contains(kReturned));
  EXPECT_NEAR(rabbit.GetTransform().Position().x, 0, 0.05f);
  EXPECT_GT(rabbit.GetTransform().Position().y, -2);
}

}  // namespace
