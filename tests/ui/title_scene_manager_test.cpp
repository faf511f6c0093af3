// The title controller: the start button waits for the title's opening, a press covers the screen and loads
// the game scene behind the cover, and every accepted press is a load of its own.
#include "ui/title_scene_manager.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/environment.h"
#include "engine/core/input.h"
#include "engine/core/statics.h"
#include "engine/device/android_runtime.h"
#include "engine/render/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/rect_transform.h"
#include "scene_switch_fixture.h"
#include "support/stand_in_android_runtime.h"
#include "ui/popup_layout.h"
#include "ui/popup_utility.h"
#include "ui/settings_popup.h"
#include "ui/simple_two_select_popup.h"
#include "vibration/vibrate_plugin_dummy.h"

namespace {

using testing_support::SceneSpy;
using velmora::TitleSceneManager;

class TitleScene : public testing_support::SceneSwitchTest {
 protected:
  void SetUp() override {
    UseStandInScenes(/*keepTitle=*/true);
    velmora::VibratePluginDummy::Instance().IsMute(true);
    EnterScene("TitleScene");
    title = world.FindFirst<TitleSceneManager>();
    ASSERT_NE(title, nullptr);
    start = title->startButton;
    ASSERT_TRUE(start);
  }
  TitleSceneManager* title = nullptr;
  engine::Ref<engine::Button> start;
};

TEST_F(TitleScene, TheStartButtonWorksOnlyOnceTheOpeningHasPlayed) {
  EXPECT_TRUE(title->IsInitialized());
  EXPECT_FALSE(start->interactable);

  start->interactable = true;  // made pressable behind the controller's back: the flag still says no
  start->onClick.Invoke();
  app.Frames(2);
  EXPECT_TRUE(Covers().empty());

  start->interactable = false;
  app.Frames(30);  // half way through the opening
  EXPECT_FALSE(start->interactable);
  ASSERT_TRUE(RunUntil([&] { return start->interactable; }));
  start->onClick.Invoke();
  ASSERT_EQ(Covers().size(), 1u);
  EXPECT_EQ(Covers()[0]->Object().Parent(), &CoverRoot().Object());
}

// While the title is shown, the loading cover's pictures are rasterised on workers and its label rendered
// at the sizes the cover draws them at, so the frame that opens it finds them made: every raster started
// ahead is taken by the cover's draws, and the label it draws is the one rendered ahead.
TEST_F(TitleScene, TheCoversPicturesAndLabelAreMadeBeforeThePress) {
  app.DrawEveryFrame();
  ASSERT_TRUE(RunUntil([&] { return start->interactable; }));
  app.Frames(2);
  auto cover =
      engine::Resources::TryLoad<engine::Template>(velmora::PopupUtility::ResourcePath() + "NowLoadingPopup");
  ASSERT_NE(cover, nullptr);
  velmora::PopupLayout layout;
  LayOutPopup(*cover, CoverRoot().Frame(), nullptr, 0, layout);
  ASSERT_EQ(layout.pictures.size(), 2u) << "the full-screen picture and the icon";
  ASSERT_EQ(layout.labels.size(), 1u);
  // Made or still on a worker at the size the cover draws it at: asking again starts nothing.
  for (const auto& [sprite, size] : layout.pictures) {
    const size_t pending = sprite->PendingRasters();
    sprite->Prepare(size.x, size.y);
    EXPECT_EQ(sprite->PendingRasters(), pending) << sprite->Path() << ": made ahead";
  }
  const auto& [label, frame] = layout.labels[0];
  EXPECT_FALSE(label->Prepare(frame, CoverRoot().ScaleFactor())) << "rendered ahead already";

  start->onClick.Invoke();
  ASSERT_EQ(Covers().size(), 1u);
  app.Frame();  // the cover's first frame draws its picture; the icon and label fade in after
  EXPECT_EQ(layout.pictures[0].first->PendingRasters(), 0u) << "taken at the size it was started at";
  app.Frames(20);
  EXPECT_EQ(layout.pictures[1].first->PendingRasters(), 0u) << "taken at the size it was started at";
  EXPECT_TRUE(label->Prepare(frame, CoverRoot().ScaleFactor())) << "the cover's label took the one ahead";
}

TEST_F(TitleScene, StartsAndUnmutesTheVibrationPlugin) {
  EXPECT_TRUE(velmora::VibratePluginDummy::Instance().IsInitialized());
  EXPECT_FALSE(velmora::VibratePluginDummy::Instance().IsMute());
}

TEST_F(TitleScene, RaisingCanStartKeepsTheButtonInStep) {
  title->OnOpeningEnd();
  EXPECT_TRUE(start->interactable);
  start->interactable = false;  // someone else greyed it out
  title->OnOpeningEnd();
  EXPECT_TRUE(start->interactable);
}

TEST_F(TitleScene, APressCoversTheScreenThenTheGameSceneReplacesTheTitleBehindTheCover) {
  title->OnOpeningEnd();
  start->onClick.Invoke();
  velmora::NowLoadingPopup* cover = Covers().at(0);
  engine::Ref<velmora::NowLoadingPopup> coverRef = cover;

  ASSERT_TRUE(RunUntil([&] { return StateOf(*cover) == "open"; }));
  EXPECT_EQ(world.SceneName(), "TitleScene");  // nothing loads before the cover is fully open

  ASSERT_TRUE(RunUntil([&] { return world.SceneName() == "GameScene"; }));
  ASSERT_TRUE(coverRef);  // the cover outlives the title it covered
  EXPECT_EQ(SceneSpy::Builds()["GameScene"], 1);
  EXPECT_EQ(world.FindFirst<TitleSceneManager>(), nullptr);

  ASSERT_TRUE(RunUntil([&] { return !coverRef; }));
  EXPECT_TRUE(CoverRoot().Object().Children().empty());
}

TEST_F(TitleScene, ASecondPressBeforeTheSceneChangesStartsASecondLoad) {
  title->OnOpeningEnd();
  start->onClick.Invoke();
  start->onClick.Invoke();
  EXPECT_EQ(Covers().size(), 2u);

  ASSERT_TRUE(RunUntil([&] { return Covers().empty(); }));
  EXPECT_EQ(SceneSpy::Builds()["GameScene"], 2);
  EXPECT_EQ(world.SceneName(), "GameScene");
}

TEST_F(TitleScene, ACoverStillOpeningWhenAnEarlierLoadReplacesTheTitleLiftsItself) {
  title->OnOpeningEnd();
  start->onClick.Invoke();
  app.Frames(5);
  start->onClick.Invoke();  // its cover opens only after the first load has replaced the title

  ASSERT_TRUE(RunUntil([&] { return Covers().empty(); }));
  EXPECT_EQ(SceneSpy::Builds()["GameScene"], 1);
  EXPECT_EQ(world.SceneName(), "GameScene");
}

TEST_F(TitleScene, InitializeCalledTwiceWiresTwoListenersSoOnePressStartsTwoLoads) {
  title->Initialize();
  title->OnOpeningEnd();
  start->onClick.Invoke();
  EXPECT_EQ(Covers().size(), 2u);
}

TEST_F(TitleScene, ACoverWhoseOpenAnimationNeverEndsHoldsTheTitleForever) {
  engine::Resources::AddText("Tests/StuckCover.controller.json", R"({"triggers": ["open", "close"],
      "states": [{"name": "hidden"}, {"name": "opening", "clip": {"length": 0.2}}],
      "transitions": [{"from": "hidden", "to": "opening", "conditions": [{"trigger": "open"}]}]})");
  engine::Resources::AddText("Popup/NowLoadingPopup.json", R"({"name": "NowLoadingPopup", "components": [
      {"type": "Animator", "controller": "Tests/StuckCover"},
      {"type": "NowLoadingPopup", "animator": "@#Animator"}]})");
  title->OnOpeningEnd();
  start->onClick.Invoke();
  app.Frames(200);
  EXPECT_EQ(world.SceneName(), "TitleScene");
  EXPECT_EQ(Covers().size(), 1u);
  EXPECT_FALSE(world.HasPendingScene());
}

TEST(TitleSceneCreation, TheCreationHookInitializesOnlyAnUninitializedController) {
  testing_support::TestApp app;
  engine::World& world = app.World();
  // Made inactive, so the creation hook waits for the first activation.
  engine::SceneObject& object = world.Create("Title");
  object.SetActive(false);
  auto& button = object.Add<engine::Button>();
  auto& title = object.Add<TitleSceneManager>();
  title.startButton = button;

  title.Initialize();
  EXPECT_EQ(button.onClick.Count(), 1u);
  object.SetActive(true);
  EXPECT_EQ(button.onClick.Count(), 1u);  // already initialised: the hook left it alone

  engine::SceneObject& fresh = world.Create("Fresh");
  EXPECT_TRUE(
      fresh.Add<TitleSceneManager>().IsInitialized());  // no button and no opening: initialised all the same
}

}  // namespace

namespace {

void PressEscape(TitleSceneManager& title) {
  engine::InputEvent e;
  e.type = engine::InputEvent::Type::KeyDown;
  e.key = engine::kKeyEscape;
  engine::Input::Feed({e});
  title.OnFrame();
}

TEST_F(TitleScene, EscapeClosesAMenuFirstAndThenAsksBeforeQuittingWhereTheProgramMayEndItself) {
  auto& environment = engine::Statics<engine::Environment>();
  auto questions = [&] { return world.FindAll<velmora::SimpleTwoSelectPopup>(); };
  title->settingsButton->onClick.Invoke();
  app.Frames(40);
  ASSERT_EQ(world.FindAll<velmora::SettingsPopup>().size(), 1u);
  PressEscape(*title);
  ASSERT_TRUE(RunUntil([&] { return world.FindAll<velmora::SettingsPopup>().empty(); }));
  EXPECT_TRUE(questions().empty()) << "the first Escape only closes the settings";

  // Escape with nothing open asks; a second Escape answers "stay". A page's back leaves it only with
  // nothing open.
  app.Frame();
  EXPECT_TRUE(environment.backLeaves);
  PressEscape(*title);
  ASSERT_EQ(questions().size(), 1u);
  app.Frames(40);
  EXPECT_FALSE(environment.backLeaves);
  PressEscape(*title);
  ASSERT_TRUE(RunUntil([&] { return questions().empty(); }));
  EXPECT_FALSE(environment.exitRequest);

  PressEscape(*title);
  ASSERT_EQ(questions().size(), 1u);
  app.Frames(40);
  questions()[0]->okButton->onClick.Invoke();
  ASSERT_TRUE(environment.exitRequest);
  EXPECT_EQ(environment.exitRequest->code, 0);
  EXPECT_EQ(environment.exitRequest->message, "");
  environment.exitRequest.reset();
}

TEST_F(TitleScene, EscapeNeverAsksToQuitWhereTheProgramCannotEndItself) {
  auto& environment = engine::Statics<engine::Environment>();
  const bool could = environment.canQuit;
  environment.canQuit = false;  // a page
  PressEscape(*title);
  app.Frames(10);
  EXPECT_TRUE(world.FindAll<velmora::SimpleTwoSelectPopup>().empty());
  environment.canQuit = could;
}

}  // namespace

// Settings shows only the rows that mean something here: no vibration switch where the device cannot
// vibrate (a desktop), one where it can (a phone), and the panel fits the rows shown.
TEST_F(TitleScene, SettingsShowsTheVibrationSwitchOnlyWhereTheDeviceCanVibrate) {
  auto rows = [&] {
    title->settingsButton->onClick.Invoke();
    app.Frames(40);
    auto popups = world.FindAll<velmora::SettingsPopup>();
    EXPECT_EQ(popups.size(), 1u);
    velmora::SettingsPopup& popup = *popups.at(0);
    engine::SceneObject& vibration = *popup.vibrationToggle->Object().Parent();
    std::pair<bool, float> seen{vibration.ActiveSelf(),
                                vibration.Parent()->Get<engine::RectTransform>()->sizeDelta.y};
    EXPECT_TRUE(popup.musicSlider->Object().Parent()->ActiveSelf());
    EXPECT_FALSE(popup.progressButton->Object().Parent()->ActiveSelf()) << "moving progress is the page's";
    popup.closeButton->onClick.Invoke();
    EXPECT_TRUE(RunUntil([&] { return world.FindAll<velmora::SettingsPopup>().empty(); }));
    app.Frames(60);  // presses are held back for a moment after a popup closes
    return seen;
  };
  const auto [onDesktop, desktopPanel] = rows();
  EXPECT_FALSE(onDesktop);

  auto phone = std::make_shared<engine::StandInAndroidRuntime>();
  phone->hasVibrator = true;
  engine::AndroidRuntime::Install(phone);
  const auto [onPhone, phonePanel] = rows();
  engine::AndroidRuntime::Install(nullptr);
  EXPECT_TRUE(onPhone);
  EXPECT_GT(phonePanel, desktopPanel) << "a row more, a taller panel";
}
