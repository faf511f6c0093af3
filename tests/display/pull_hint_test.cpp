// The first-launch hint: shown while a fresh attempt waits for its first pull, out of the way while aiming,
// gone after the launch, back after a restart, and no more once the player has launched a few times in all.
#include "display/pull_hint.h"

#include <gtest/gtest.h>

#include "game/game_scene_run.h"
#include "persistence/save_data_manager.h"

namespace {

using engine::InputEvent;
using game_test::Pointer;

TEST(PullHint, ShowsUntilTheFirstLaunchOfAnAttempt) {
  game_test::GameSceneRun run;
  run.Frames(3);
  engine::SceneObject& hand = *run.World().FindFirst<velmora::PullHint>()->hint;
  EXPECT_TRUE(hand.ActiveSelf()) << "a fresh attempt shows the hint";

  Pointer(InputEvent::Type::PointerDown, 540, 600);
  for (int i = 1; i <= 10; ++i) Pointer(InputEvent::Type::PointerMove, 540 - 20 * i, 600 + 50 * i);
  run.Frame();
  EXPECT_FALSE(hand.ActiveSelf()) << "aiming hides it";

  Pointer(InputEvent::Type::PointerUp, 340, 1100);
  run.Frames(3);
  EXPECT_FALSE(hand.ActiveSelf()) << "after the launch it stays hidden";

  run.Manager().GameStart();
  run.Frames(2);
  EXPECT_TRUE(hand.ActiveSelf()) << "a new attempt shows it again";
}

// One launch: a pull down and to the left, released.
void Launch(game_test::GameSceneRun& run) {
  Pointer(InputEvent::Type::PointerDown, 540, 600);
  for (int i = 1; i <= 10; ++i) Pointer(InputEvent::Type::PointerMove, 540 - 20 * i, 600 + 50 * i);
  run.Frame();
  Pointer(InputEvent::Type::PointerUp, 340, 1100);
  run.Frames(3);
}

TEST(PullHint, StopsAfterTheFirstFewLaunchesInAllAndTheCountIsSaved) {
  game_test::GameSceneRun run;
  run.Frames(3);
  velmora::PullHint& hint = *run.World().FindFirst<velmora::PullHint>();
  ASSERT_EQ(hint.untilLaunches, 3) << "the game scene's hint stops after three launches";
  velmora::SaveDataManager& save = velmora::SaveDataManager::Instance();
  for (int launch = 1; launch <= 3; ++launch) {
    EXPECT_TRUE(hint.hint->ActiveSelf()) << "attempt " << launch << " still shows it";
    Launch(run);
    EXPECT_EQ(save.GetTotalLaunch(), launch);
    run.Manager().GameStart();
    run.Frames(2);
  }
  EXPECT_FALSE(hint.hint->ActiveSelf()) << "after three launches a fresh attempt shows no hint";
}

}  // namespace
