// Throttle groups: which runs a group accepts as the frame clock moves, and what a group keeps.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/game_registry.h"
#include "support/test_app.h"
#include "ui/action_prevention.h"

namespace {

using velmora::ActionPrevention;

// Scripts of timed calls are replayed against one engine::World: each step sets the unscaled
// clock, calls one ActionPrevention form and compares whether the action ran. The remaining tests
// call the same static functions directly to pin how groups are created, kept, removed and
// restarted. A live world or TestApp has to exist before the first call, because the groups belong
// to it.
enum class Op { Invoke, InvokeFor, Force, ForceFor };

struct Step {
  // An absolute time, assigned to the clock as it stands and not added to the step before.
  double clock;  // unscaled frame-clock seconds
  Op op;
  const char* group;
  // The Invoke and Force steps never read this, so their rows carry 0.
  float time;  // for InvokeFor / ForceFor
  bool runs;
};

struct ScriptCase {
  // Becomes part of the generated test name, so it must be unique in the list and use only
  // letters, digits and underscores.
  const char* name;
  std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in ScriptCase's namespace;
// a failure then prints the case's name instead of its raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ThrottleScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ThrottleScript, RunsOnlyOutsideTheInterval) {
  // One world serves the whole script, so a step sees the groups left by earlier steps, while the
  // next case starts with none.
  engine::World world(velmora::GameRegistry());
  for (const Step& s : GetParam().steps) {
    world.Clock().unscaledTime = s.clock;
    // Reset for each step, so an earlier accepted call cannot pass for this one. The action runs
    // inside the call, which is why the flag can be read straight afterwards.
    bool ran = false;
    auto action = [&] { ran = true; };
    switch (s.op) {
      case Op::Invoke:
        ActionPrevention::Invoke(s.group, action);
        break;
      case Op::InvokeFor:
        ActionPrevention::Invoke(s.group, action, s.time);
        break;
      case Op::Force:
        ActionPrevention::ForceInvoke(s.group, action);
        break;
      case Op::ForceFor:
        ActionPrevention::ForceInvoke(s.group, action, s.time);
        break;
    }
    EXPECT_EQ(ran, s.runs) << s.group << " at " << s.clock;
  }
}

constexpr const char* kClick = ActionPrevention::ButtonClick;
constexpr const char* kDefault = ActionPrevention::DefaultGroup;

INSTANTIATE_TEST_SUITE_P(ActionPrevention, ThrottleScript,
                         ::testing::Values(ScriptCase{"SameFrameRunsOnce",
                                                      {{3, Op::Invoke, kClick, 0, true},
                                                       {3, Op::Invoke, kClick, 0, false}}},
                                           ScriptCase{"AcceptedAgainExactlyWhenTheIntervalEnds",
                                                      {{9.5, Op::Invoke, kClick, 0, true},
                                                       {9.9, Op::Invoke, kClick, 0, false},
                                                       {10.0, Op::Invoke, kClick, 0, true}}},
                                           ScriptCase{"LongerIntervalOnceLeavesTheGroupsOwn",
                                                      {{1, Op::InvokeFor, kDefault, 2, true},
                                                       {2.5, Op::Invoke, kDefault, 0, false},
                                                       {2.99, Op::Invoke, kDefault, 0, false},
                                                       {3, Op::Invoke, kDefault, 0, true},
                                                       {3.4, Op::Invoke, kDefault, 0, false},
                                                       {3.5, Op::Invoke, kDefault, 0, true}}},
                                           ScriptCase{"ForceRunsInsideTheIntervalAndRestartsIt",
                                                      {{0, Op::Invoke, kClick, 0, true},
                                                       {0.3, Op::Force, kClick, 0, true},
                                                       {0.6, Op::Invoke, kClick, 0, false},
                                                       {0.8, Op::Invoke, kClick, 0, true}}},
                                           ScriptCase{"ForceForSetsTheNextWait",
                                                      {{0, Op::ForceFor, kClick, 1, true},
                                                       {0.9, Op::Invoke, kClick, 0, false},
                                                       {1, Op::Invoke, kClick, 0, true}}},
                                           ScriptCase{"GroupsAreIndependent",
                                                      {{0, Op::Invoke, kClick, 0, true},
                                                       {0.1, Op::Invoke, kDefault, 0, true},
                                                       {0.2, Op::Invoke, "shop", 0, true},
                                                       {0.3, Op::Invoke, kClick, 0, false}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ActionPrevention, TheFormsWithoutAGroupUseDefault) {
  engine::World world(velmora::GameRegistry());
  int runs = 0;
  ActionPrevention::Invoke([&] { ++runs; }, 2);
  // The clock has not moved since the call above, so this is refused only if both calls landed in
  // the same group.
  ActionPrevention::Invoke(kDefault, [&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ActionPrevention::Default().time, 0.5f) << "the one-off interval does not stick";
  // Runs although the 2 s wait from the first call is still going.
  ActionPrevention::ForceInvoke([&] { ++runs; });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(ActionPrevention::Count(), 1);
}

TEST(ActionPrevention, GroupsAreMadeOnFirstUseAndKeepTheirInterval) {
  engine::World world(velmora::GameRegistry());
  EXPECT_EQ(ActionPrevention::Count(), 0);
  // Looking a group up does not create it.
  EXPECT_EQ(ActionPrevention::Find("shop"), nullptr);

  // The first use creates the group with the default 0.5 s, which the Add below must not overwrite
  // with 1.
  ActionPrevention::Invoke("shop", [] {});
  ActionPrevention::Add("shop", 1);
  ASSERT_NE(ActionPrevention::Find("shop"), nullptr);
  EXPECT_EQ(ActionPrevention::Find("shop")->time, 0.5f) << "Add leaves an existing group alone";

  ActionPrevention::Add("slow", 2);
  // Leaving the interval out does not reset an existing group either: it stays at 2.
  ActionPrevention::Add("slow");
  EXPECT_EQ(ActionPrevention::Find("slow")->time, 2.0f);
  EXPECT_EQ(ActionPrevention::Count(), 2);

  ActionPrevention::Remove("slow");
  // Removing an unknown group does nothing.
  ActionPrevention::Remove("never there");
  EXPECT_FALSE(ActionPrevention::Contains("slow"));
  ActionPrevention::Invoke("slow", [] {});
  EXPECT_EQ(ActionPrevention::Find("slow")->time, 0.5f) << "a removed group comes back with the default";
}

TEST(ActionPrevention, GroupsArePerWorld) {
  {
    // The inner scope destroys this world before the next one is made. No clock is moved in this
    // test, so a group that outlived its world would refuse the second click.
    engine::World world(velmora::GameRegistry());
    ActionPrevention::Invoke(kClick, [] {});
  }
  engine::World fresh(velmora::GameRegistry());
  bool ran = false;
  ActionPrevention::Invoke(kClick, [&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(ActionPrevention::Count(), 1);
}

TEST(ActionPrevention, AThrowingActionIsLoggedRethrownAndStillRestartsTheInterval) {
  engine::World world(velmora::GameRegistry());
  // This setting is static and outlasts the test, so it is turned back on below. EXPECT_THROW
  // keeps that line reachable, where ASSERT_THROW would return early on failure.
  engine::Log::EchoToStderr(false);
  EXPECT_THROW(ActionPrevention::Invoke(kClick, [] { throw std::runtime_error("shop closed"); }),
               std::runtime_error);
  engine::Log::EchoToStderr(true);
  // Calling back() on an empty list is undefined, so the test stops here if nothing was logged.
  ASSERT_FALSE(engine::Log::Lines().empty());
  EXPECT_EQ(engine::Log::Lines().back().level, engine::LogLevel::Exception);
  EXPECT_EQ(engine::Log::Lines().back().text, "shop closed");
  bool ran = false;
  // Still the same clock time, so a refusal proves that the wait began although the action threw.
  ActionPrevention::Invoke(kClick, [&] { ran = true; });
  EXPECT_FALSE(ran);
}

TEST(ActionPrevention, AnActionMayRemoveItsOwnGroup) {
  engine::World world(velmora::GameRegistry());
  bool ran = false;
  ActionPrevention::Invoke("once", [&] {
    // The group disappears while its own call is still running, so Invoke must not rely on the
    // entry once the action returns. The last check also shows that it does not put the group
    // back.
    ActionPrevention::Remove("once");
    ran = true;
  });
  EXPECT_TRUE(ran);
  EXPECT_FALSE(ActionPrevention::Contains("once"));
}

TEST(ActionPrevention, KeepsCountingWhileTheGameIsPaused) {
  testing_support::TestApp app;
  // Scaled time stands still from here on, so only the unscaled clock can end the wait.
  engine::Time::TimeScale(0);
  int runs = 0;
  ActionPrevention::Invoke(kClick, [&] { ++runs; });
  app.Frames(31);  // a little over 0.5 s of real time, no game time
  ActionPrevention::Invoke(kClick, [&] { ++runs; });
  EXPECT_EQ(runs, 2);
}

}  // namespace
