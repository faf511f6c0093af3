// The loading cover: it stays up until the new scene is in, then fades and goes; it opens before it loads; a
// load that is over at once closes it at once; its fade drives the cover image's alpha.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "scene_switch_fixture.h"
#include "support/temp_folder.h"

namespace {

using testing_support::SceneSpy;
using velmora::NowLoadingPopup;
using velmora::PopupUtility;
using velmora::SceneEnum;

// Takes the loading cover through real scene switches, frame by frame, and watches its animator
// state, the pending scene and the colours. LoadSceneAlreadyOpened expects a cover that is already
// open, while LoadScene opens it first and asks for the scene afterwards. The cover hangs under a
// root that is kept across scenes, which lets it outlive the scene it hides. It destroys itself
// after closing, so the switch test follows it through a Ref.
class NowLoading : public testing_support::SceneSwitchTest {
 protected:
  // The cover comes back created but still hidden; each test opens it in its own way.
  NowLoadingPopup& NewCover() {
    NowLoadingPopup* cover = PopupUtility::CreatePopup<NowLoadingPopup>();
    EXPECT_NE(cover, nullptr);
    return *cover;
  }
};

TEST_F(NowLoading, AnOpenCoverStaysUpUntilTheSceneIsInThenClosesAndLeavesItsRootEmpty) {
  UseStandInScenes();
  EnterScene("TitleScene");
  NowLoadingPopup& cover = NewCover();
  engine::Ref<NowLoadingPopup> ref = cover;
  cover.Open();
  ASSERT_TRUE(RunUntil([&] { return StateOf(cover) == "open"; }));
  EXPECT_FLOAT_EQ(cover.image->color.a, 1);

  cover.LoadSceneAlreadyOpened(SceneEnum::GameScene);
  while (world.SceneName() != "GameScene") {
    // Checked before cover is touched, because that plain reference would dangle if the cover had
    // gone too early.
    ASSERT_TRUE(ref);
    EXPECT_EQ(StateOf(cover), "open");
    app.Frame();
  }
  // One build means that the cover asked for the scene once and not again on later frames.
  EXPECT_EQ(SceneSpy::Builds()["GameScene"], 1);

  // The order matters: once ref is empty, the short circuit keeps StateOf away from a destroyed
  // cover. The next assertion tells which of the two conditions ended the wait.
  ASSERT_TRUE(RunUntil([&] { return !ref || StateOf(cover) == "closing"; }));
  ASSERT_TRUE(ref);  // the close animation plays before the cover goes
  ASSERT_TRUE(RunUntil([&] { return !ref; }));
  engine::Canvas& root = CoverRoot();
  EXPECT_EQ(root.Object().Name(), "DontDestroyPopupRoot");
  EXPECT_TRUE(root.Object().Children().empty());
  EXPECT_TRUE(world.IsKeptAcrossScenes(root.Object()));
}

TEST_F(NowLoading, AClosedCoverOpensFirstAndStartsLoadingAtTheFirstCheckAfterOnOpen) {
  UseStandInScenes();
  EnterScene("GameScene");
  NowLoadingPopup& cover = NewCover();
  // Starts as true, so the check below passes only if the callback ran and found no scene pending.
  bool pendingAtOpen = true;
  int openedAtFrame = -1;
  cover.onOpen = [&](velmora::PopupBase&) {
    pendingAtOpen = world.HasPendingScene();
    openedAtFrame = static_cast<int>(world.Clock().frameCount);
  };

  // Within a frame the cover checks whether to load before its OnOpen runs. An open that completes
  // in frame N is therefore noticed in frame N+1, and only then does the scene become pending.
  cover.LoadScene(SceneEnum::TitleScene);
  ASSERT_TRUE(RunUntil([&] { return openedAtFrame >= 0; }));
  EXPECT_GT(openedAtFrame, 0);  // the open animation took time
  EXPECT_FALSE(pendingAtOpen);
  EXPECT_FALSE(world.HasPendingScene());  // OnOpen ran after this frame's check
  app.Frame();
  EXPECT_TRUE(world.HasPendingScene());
  ASSERT_TRUE(RunUntil([&] { return world.SceneName() == "TitleScene"; }, 3));
  EXPECT_EQ(SceneSpy::Builds()["TitleScene"], 1);
}

TEST_F(NowLoading, ALoadOverAtTheFirstCheckClosesTheCoverInThatFrame) {
  // The game's assets without their scenes: the load fails as soon as it is asked for.
  testing_support::TempFolder assets;
  // Links everything except Scenes into the temporary folder, so the popup template still loads
  // and only the scene is absent.
  for (const auto& entry : std::filesystem::directory_iterator(VELMORA_SOURCE_ASSETS))
    if (entry.path().filename() != "Scenes")
      std::filesystem::create_directory_symlink(entry.path(), assets / entry.path().filename().string());
  // Has to come before NewCover, which loads the popup's template from this root.
  engine::Resources::Root(assets.Path());

  NowLoadingPopup& cover = NewCover();
  cover.Open();
  ASSERT_TRUE(RunUntil([&] { return StateOf(cover) == "open"; }));
  cover.LoadSceneAlreadyOpened(SceneEnum::GameScene);
  // No frame has run since the call, so the failed load was noticed inside it. The trigger is only
  // a request; the animator acts on it in the frame below.
  EXPECT_TRUE(cover.Animator()->IsTriggerSet("close"));
  EXPECT_TRUE(engine::Log::Contains("cannot load scene \"GameScene\": there is no Scenes/GameScene.json"));
  app.Frame();
  EXPECT_EQ(StateOf(cover), "closing");
}

TEST_F(NowLoading, ImageAlphaKeepsTheColourAndIgnoresAMissingImage) {
  NowLoadingPopup& cover = NewCover();
  cover.image->color = {1, 0.5f, 0, 1};
  cover.ImageAlpha(0.25f);
  // Red, green and blue stay as set, and only the alpha changes.
  EXPECT_EQ(cover.image->color, (engine::Color{1, 0.5f, 0, 0.25f}));

  // The image is optional: without it the fade writes a log line and carries on.
  cover.image = nullptr;
  cover.ImageAlpha(0.5f);
  EXPECT_TRUE(engine::Log::Contains(
      "NowLoadingPopup: no cover image to fade (the NowLoadingPopup's image is not set)"));
}

TEST_F(NowLoading, TheCoverFadesInAndOutAsAWhole) {
  NowLoadingPopup& cover = NewCover();
  // Returns the alpha of the cover image, the icon and the label, in that order, so a part left
  // out of the fade stands out.
  auto alphas = [&] {
    std::vector<float> a{cover.image->color.a};
    for (const char* part : {"Icon", "Label"})
      a.push_back(cover.Object().Find(part)->Get<engine::Graphic>()->color.a);
    return a;
  };
  // The animator needs one frame to apply the hidden pose.
  app.Frame();
  EXPECT_EQ(alphas(), (std::vector<float>{0, 0, 0}));  // created hidden
  cover.Open();
  app.Frames(6);
  // Strictly between 0 and 1, so a part that jumps straight to its end value fails.
  for (float a : alphas()) EXPECT_TRUE(a > 0 && a < 1) << a;
  ASSERT_TRUE(RunUntil([&] { return StateOf(cover) == "open"; }));
  EXPECT_EQ(alphas(), (std::vector<float>{1, 1, 1}));
  cover.Close();
  app.Frames(6);
  for (float a : alphas()) EXPECT_TRUE(a > 0 && a < 1) << a;
}

}  // namespace
