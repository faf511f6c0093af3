// The look at the stage before play, on the real game scene: the camera travels to the finish and comes back
// to exactly the view it left, a press ends it at once and aims as usual, and a retry of the same stage skips
// it.
#include "camera/stage_preview.h"

#include <gtest/gtest.h>

#include "camera/camera_window.h"
#include "camera/follow_camera.h"
#include "engine/render/camera.h"
#include "game/game_scene_run.h"
#include "game/rabbit.h"
#include "game/rabbit_move.h"

namespace {

using engine::InputEvent;
using game_test::GameSceneRun;
using game_test::Pointer;

engine::Vec3 CameraAt(GameSceneRun& run) { return run.Manager().followCamera->GetTransform().Position(); }
velmora::StagePreview& Preview(GameSceneRun& run) { return *run.Manager().stagePreview; }

// A small screen of the reference shape: the preview runs for a few hundred frames, and drawing is the cost.
game_test::SceneSetup SmallScreen() {
  game_test::SceneSetup setup;
  setup.width = 270;
  setup.height = 480;
  return setup;
}

TEST(StagePreview, TheCameraVisitsTheFinishAndReturnsToTheStartView) {
  GameSceneRun run(SmallScreen());  // the finish tape stands at x = 34, the stage's limits end at x = 40
  const engine::Vec3 start = CameraAt(run);
  ASSERT_TRUE(Preview(run).IsPlaying());

  run.Frames(20);  // the start view is held a moment first
  EXPECT_NEAR(CameraAt(run).x, start.x, 1e-4f);

  float furthest = start.x;
  int frames = 0;
  while (Preview(run).IsPlaying() && frames++ < 600) {
    run.Frame();
    furthest = std::max(furthest, CameraAt(run).x);
    EXPECT_LE(CameraAt(run).x + 5, 40 + 1e-3f) << "the view stays inside the stage's limits";
  }
  EXPECT_FALSE(Preview(run).IsPlaying()) << "the preview ends on its own";
  EXPECT_NEAR(furthest, 35, 1e-3f) << "the view reached the finish (as far as the limits allow)";
  EXPECT_LT(frames, 300) << "a short look, not a tour";

  // Play goes on with the camera rules as they were: the view is where it started and the window drives it.
  EXPECT_FALSE(run.Manager().followCamera->previewDriven);
  run.Frames(30);
  EXPECT_NEAR(CameraAt(run).x, start.x, 1e-4f);
  EXPECT_NEAR(CameraAt(run).y, start.y, 1e-4f);
}

TEST(StagePreview, APressEndsItAtOnceAndStartsTheAimFromTheStartView) {
  GameSceneRun run(SmallScreen());
  const engine::Vec3 start = CameraAt(run);
  run.Frames(90);
  ASSERT_TRUE(Preview(run).IsPanning());
  ASSERT_GT(CameraAt(run).x, start.x + 5);

  Pointer(InputEvent::Type::PointerDown, 135, 150);
  EXPECT_FALSE(Preview(run).IsPlaying());
  EXPECT_NEAR(CameraAt(run).x, start.x, 1e-4f);
  EXPECT_NEAR(run.Manager().cameraWindow->limitY, start.y, 1e-4f)
      << "the aim's floor is the start view's height";
  bool dotsShown = false;
  for (auto& dot : run.Manager().rabbit()->orbits) dotsShown |= dot->Object().ActiveInHierarchy();
  EXPECT_TRUE(dotsShown) << "the same press begins the aim";
}

TEST(StagePreview, ARetryOfTheSameStageIsNotShownItAgain) {
  game_test::SceneSetup setup = SmallScreen();
  setup.stages = {game_test::TestStage{}, game_test::TestStage{}};
  GameSceneRun run(setup);
  Pointer(InputEvent::Type::PointerDown, 135, 150);  // skipped
  Pointer(InputEvent::Type::PointerUp, 135, 150);
  run.Manager().GameStart();
  EXPECT_FALSE(Preview(run).IsPlaying());
  velmora::SaveDataManager::Instance().SetNowStage(1);
  run.Manager().GameStart();
  EXPECT_TRUE(Preview(run).IsPlaying()) << "a new stage is shown";
}

}  // namespace
