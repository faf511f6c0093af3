// The first-launch hint: shown while a fresh attempt waits for its first pull, out of the way while aiming, gone
// after the launch, back after a restart.
#include <gtest/gtest.h>

#include "display/pull_hint.h"
#include "game/game_scene_run.h"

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

}  // namespace
