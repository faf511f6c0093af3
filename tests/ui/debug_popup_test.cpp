// The debug popup over the running game scene: the stage and apple rows edit the saved values (the stage row
// restarts the game), the rabbit rows move the rabbit; text that is not a number changes nothing. The debug
// button that opens it exists only in development builds.
#include "ui/debug_popup.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/environment.h"
#include "engine/core/scene_object.h"
#include "engine/core/statics.h"
#include "game/game_scene_manager.h"
#include "game/rabbit.h"
#include "game/stage_data.h"
#include "game/velmora_config.h"
#include "persistence/save_data_manager.h"
#include "support/test_app.h"
#include "ui/debug_object.h"
#include "ui/popup_utility.h"

namespace {

using testing_support::TestApp;
using velmora::DebugPopup;
using velmora::GameSceneManager;
using velmora::InputSetting;
using velmora::PopupUtility;
using velmora::SaveDataManager;

// Runs the real game scene for one test and works the popup through its rows, typing text and
// pressing buttons as a player would. Call OpenPopup before Row or Submit: both go through popup,
// which is null until then.
struct DebugGame {
  TestApp app{"GameScene"};
  DebugPopup* popup = nullptr;

  // gtest allows no ASSERT in a constructor, so a failed start is recorded here and the test still
  // runs on.
  DebugGame() {
    EXPECT_TRUE(app.Started()) << app.Error();
    app.Frames(3);
  }
  GameSceneManager& Manager() { return *GameSceneManager::Instance(); }
  // Set the values the rows should show before calling this. A failed ASSERT leaves only this
  // helper, not the test that called it.
  void OpenPopup() {
    popup = PopupUtility::CreatePopup<DebugPopup>();
    ASSERT_NE(popup, nullptr);
    popup->Open();
    app.Frames(2);  // the rows initialise in their start hook
  }
  // Finds the row by its path under the popup's object. The result is dereferenced unchecked, so a
  // misspelt name crashes instead of failing an expectation.
  InputSetting& Row(const char* name) {
    return *popup->Object().Find(std::string("Panel/") + name)->Get<InputSetting>();
  }
  // Types first, then presses that row's own button. It runs no frames, so a caller that expects a
  // restart runs them itself. RabbitYRow has no button and cannot be submitted this way.
  void Submit(const char* row, const std::string& text) {
    Row(row).InputText(text);
    Row(row).submitButton->onClick.Invoke();
  }
};

TEST(DebugPopup, RowsShowTheSavedValuesAndTheRabbitsPosition) {
  DebugGame game;
  SaveDataManager::Instance().SetNowStage(2);
  SaveDataManager::Instance().SetTotalApple(37);
  game.Manager().SetRabbitPosition({1.25f, -0.5f, 0});
  game.OpenPopup();
  EXPECT_EQ(game.Row("StageRow").InputText(), "2");
  EXPECT_EQ(game.Row("AppleRow").InputText(), "37");
  EXPECT_EQ(game.Row("RabbitXRow").InputText(), "1.25");
  EXPECT_EQ(game.Row("RabbitYRow").InputText(), "-0.5");
  EXPECT_FALSE(game.Row("RabbitYRow").submitButton) << "y is applied through the x row's button";
}

// The number is stored as typed, and only the stage that gets placed is brought into range: 99 is
// saved as 99 but places the last main stage, and -1 is saved as -1 but places stage 0. Text that
// is no number leaves both the save and the stage alone.
TEST(DebugPopup, StageRowStoresAWholeNumberAndRestartsAtIt) {
  struct Case {
    const char* text;
    int stored;     // the saved next stage afterwards
    bool restarts;  // a new stage instance was placed
    int placedId;   // the placed stage's id afterwards; -1: the last main stage (a save never names a bonus)
  };
  for (const Case& c : {Case{"3", 3, true, 3}, Case{"three", 0, false, 0}, Case{"-1", -1, true, 0},
                        Case{"", 0, false, 0}, Case{"99", 99, true, -1}}) {
    // A new game for each case, with an emptied data folder, so no case sees the stage number
    // stored by the one before.
    DebugGame game;
    game.OpenPopup();
    // The Ref turns false when its stage is destroyed. That shows a restart even where the id
    // stays the same, as with "-1", which places stage 0 again.
    engine::Ref<velmora::StageData> before = game.Manager().stageData();
    game.Submit("StageRow", c.text);
    game.app.Frames(2);
    EXPECT_EQ(SaveDataManager::Instance().GetNowStage(), c.stored) << c.text;
    EXPECT_EQ(!before, c.restarts) << c.text;
    // Stage ids count from 0, so the last main stage is one less than their number.
    const int last = velmora::VelmoraConfig::Load()->worlds().mainStages - 1;
    EXPECT_EQ(game.Manager().stageData()->id, c.placedId < 0 ? last : c.placedId) << c.text;
  }
}

// The save starts at 7, so a 7 afterwards means the text was refused. "1.5" is refused whole, not
// cut to 1, while "-4" is stored: the row sets no lower bound at zero.
TEST(DebugPopup, AppleRowStoresAWholeNumberOnly) {
  for (auto [text, stored] :
       {std::pair{"12", 12}, std::pair{"-4", -4}, std::pair{"1.5", 7}, std::pair{"lots", 7}}) {
    DebugGame game;
    SaveDataManager::Instance().SetTotalApple(7);
    game.OpenPopup();
    engine::Ref<velmora::StageData> stage = game.Manager().stageData();
    game.Submit("AppleRow", text);
    game.app.Frames(2);
    EXPECT_EQ(SaveDataManager::Instance().GetTotalApple(), stored) << text;
    EXPECT_TRUE(stage) << "the apple row never restarts the game";
  }
}

// Spaces around a number and exponents are accepted: " 2.5 " with "1e0" moves the rabbit to x 2.5,
// y 1. One unreadable row blocks both coordinates.
TEST(DebugPopup, RabbitRowsMoveTheRabbitOnlyWhenBothNumbersRead) {
  struct Case {
    const char* x;
    const char* y;
    bool moves;
  };
  for (const Case& c : {Case{"2.5", "abc", false}, Case{"2.5", "1", true}, Case{"left", "1", false},
                        Case{"2.5", "", false}, Case{" 2.5 ", "1e0", true}}) {
    DebugGame game;
    game.OpenPopup();
    engine::Transform& rabbit = game.Manager().rabbit()->GetTransform();
    // The start differs from the target in x and y, so a move of one axis alone would show. The z
    // of 0.5 must survive a move.
    rabbit.Position({-3, 0.25f, 0.5f});
    // Y is typed first because the x row's button applies both rows as they stand when it is
    // pressed.
    game.Row("RabbitYRow").InputText(c.y);
    game.Submit("RabbitXRow", c.x);
    engine::Vec3 expected = c.moves ? engine::Vec3{2.5f, 1, 0.5f} : engine::Vec3{-3, 0.25f, 0.5f};
    EXPECT_EQ(rabbit.Position(), expected) << c.x << ", " << c.y;
  }
}

TEST(DebugPopup, CloseButtonClosesIt) {
  DebugGame game;
  game.OpenPopup();
  // Held as a Ref because the popup is destroyed during the frames after the click, when a plain
  // pointer would dangle.
  engine::Ref<DebugPopup> popup = game.popup;
  game.app.Frames(30);
  popup->Object().Find("Panel/CloseButton")->Get<engine::Button>()->onClick.Invoke();
  game.app.Frames(30);
  EXPECT_FALSE(popup);
}

// Clones the button under a canvas of its own. Callers keep the result in a Ref, since in a
// release build the object is gone after one frame.
engine::SceneObject* CloneDebugButton(TestApp& app) {
  auto templ = engine::Resources::Load<engine::Template>("UI/DebugButton");
  EXPECT_TRUE(templ);
  engine::SceneObject& hud = app.World().Create("Hud");
  hud.Add<engine::Canvas>();
  return templ ? app.World().Clone(*templ, &hud) : nullptr;
}

TEST(DebugButton, InADevelopmentBuildOpensTheDebugPopup) {
  TestApp app;
  // Must be set before cloning: the button reacts to the flag during Clone, as the release test
  // below shows by checking it before any frame has run.
  engine::Statics<engine::Environment>().developmentBuild = true;  // whatever this build is
  engine::Ref<engine::SceneObject> button = CloneDebugButton(app);
  app.Frames(2);
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->ActiveInHierarchy());
  button->Get<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(app.World().FindAll<DebugPopup>().size(), 1u);
}

TEST(DebugObject, InAReleaseBuildIsHiddenAtOnceAndGoneByTheEndOfTheFrame) {
  TestApp app;
  engine::Statics<engine::Environment>().developmentBuild = false;
  engine::Ref<engine::SceneObject> button = CloneDebugButton(app);
  ASSERT_TRUE(button);
  EXPECT_FALSE(button->ActiveSelf());
  app.Frame();
  EXPECT_FALSE(button);
  EXPECT_TRUE(app.World().FindAll<velmora::DebugObject>(true).empty());
}

}  // namespace
