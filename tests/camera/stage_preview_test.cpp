// The opening look at a stage, on the real game scene: it shows the rabbit, every apple and the finish within
// the stage's limits, lasts at most three and a half seconds, comes back to exactly the start view, ends at
// once on a press (and that press aims as usual), and is not shown again on a retry.
#include "camera/stage_preview.h"

#include <gtest/gtest.h>

#include <vector>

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

struct View {
  float x, y, size;
};

View ViewOf(GameSceneRun& run) {
  engine::Vec3 p = run.Manager().followCamera->GetTransform().Position();
  return {p.x, p.y, run.Manager().followCamera->camera()->OrthographicSize()};
}
velmora::StagePreview& Preview(GameSceneRun& run) { return *run.Manager().stagePreview; }

// A small screen of the reference shape: the look runs for a few hundred frames, and drawing is the cost.
game_test::SceneSetup SmallScreen() {
  game_test::SceneSetup setup;
  setup.width = 270;
  setup.height = 480;
  return setup;
}

constexpr float kAspect = 270.0f / 480.0f;

bool Shows(const View& v, float x, float y) {
  return std::abs(x - v.x) <= v.size * kAspect && std::abs(y - v.y) <= v.size;
}

TEST(StagePreview, ShowsTheStartTheApplesAndTheFinishWithinTheLimitsAndReturns) {
  // The test stage: the rabbit at (0, -1.55), apples at x = 20, 23, 26 high up (y = 12), the tape at x = 34
  // and the goal at x = 38, limits -10 to 40 across and -5 to 30 up.
  GameSceneRun run(SmallScreen());
  const View start = ViewOf(run);
  ASSERT_TRUE(Preview(run).IsPlaying());

  std::vector<View> seen;
  int frames = 0;
  while (Preview(run).IsPlaying() && frames < 600) {
    run.Frame();
    ++frames;
    seen.push_back(ViewOf(run));
  }
  EXPECT_FALSE(Preview(run).IsPlaying()) << "the look ends on its own";
  EXPECT_LE(frames, 3.5 * 60 + 1) << "at most three and a half seconds";
  EXPECT_GT(frames, 60) << "long enough to see something";

  const struct {
    const char* what;
    float x, y;
  } sights[] = {{"the rabbit", 0, -1.55f}, {"apple 0", 20, 12},  {"apple 1", 23, 12},
                {"apple 2", 26, 12},       {"the tape", 34, -2}, {"the goal", 38, -2}};
  for (const auto& s : sights) {
    bool shown = false;
    for (const View& v : seen) shown |= Shows(v, s.x, s.y);
    EXPECT_TRUE(shown) << s.what << " is never in view";
  }
  float widest = 0;
  for (const View& v : seen) {
    widest = std::max(widest, v.size);
    EXPECT_GE(v.x - v.size * kAspect, -10 - 1e-3f) << "inside the limits";
    EXPECT_LE(v.x + v.size * kAspect, 40 + 1e-3f);
    if (v.size > start.size + 1e-3f) {  // the start view itself may stand outside them
      EXPECT_GE(v.y - v.size, -5 - 1e-3f);
      EXPECT_LE(v.y + v.size, 30 + 1e-3f);
    }
  }
  EXPECT_GT(widest, start.size * 1.5f) << "an overview, not a pan at play zoom";

  // Play goes on with the camera rules as they were: the view is where it started and the window drives it.
  EXPECT_FALSE(run.Manager().followCamera->previewDriven);
  run.Frames(30);
  const View after = ViewOf(run);
  EXPECT_NEAR(after.x, start.x, 1e-4f);
  EXPECT_NEAR(after.y, start.y, 1e-4f);
  EXPECT_NEAR(after.size, start.size, 1e-4f);
}

TEST(StagePreview, APressEndsItAtOnceAndStartsTheAimFromTheStartView) {
  GameSceneRun run(SmallScreen());
  const View start = ViewOf(run);
  run.Frames(90);
  ASSERT_TRUE(Preview(run).IsPanning());
  ASSERT_GT(ViewOf(run).size, start.size * 1.2f);

  Pointer(InputEvent::Type::PointerDown, 135, 150);
  EXPECT_FALSE(Preview(run).IsPlaying());
  EXPECT_NEAR(ViewOf(run).x, start.x, 1e-4f);
  EXPECT_NEAR(ViewOf(run).size, start.size, 1e-4f);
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
  EXPECT_FALSE(Preview(run).IsPlaying()) << "the same stage again";
  velmora::SaveDataManager::Instance().SetNowStage(1);
  run.Manager().GameStart();
  EXPECT_TRUE(Preview(run).IsPlaying()) << "a new stage is shown";
  run.Manager().GameStart();
  EXPECT_FALSE(Preview(run).IsPlaying()) << "and its retry is not";
}

}  // namespace
