// The game scene manager on a real game scene: where a stage start puts the camera, the life and apple rules,
// the two ways an attempt ends, and which stage a stored number selects.
#include <gtest/gtest.h>

#include <string>

#include "camera/camera_window.h"
#include "camera/follow_camera.h"
#include "camera/stage_preview.h"
#include "display/guage_viewer.h"
#include "display/result_popup.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/storage/preference_store.h"
#include "engine/widgets/text.h"
#include "game/game_scene_run.h"
#include "game/item_object.h"
#include "game/rabbit.h"
#include "game/rabbit_move.h"
#include "game/stage_data.h"
#include "game/velmora_config.h"
#include "ui/popup_utility.h"
#include "ui/restart_button.h"

namespace {

using game_test::GameSceneRun;
using game_test::SceneSetup;
using game_test::TestStage;
using velmora::SaveDataManager;

// Half the view's height is half the stage width times 1920 / 1080. Ten units give 8.89, so the
// camera sits at 8.89 - 5 = 3.89. Four units give 3.56, which would put it at -1.44; the expected
// 0 shows that it is never placed below zero.
TEST(GameStart, TheCameraShowsTheStageWidthWithItsLowerEdgeAtMinusFive) {
  struct Case {
    float cameraWidth;
    float size;
    float y;
  };
  for (Case c :
       {Case{10, 10 * 0.5f * 1920 / 1080, 10 * 0.5f * 1920 / 1080 - 5}, Case{4, 4 * 0.5f * 1920 / 1080, 0}}) {
    SceneSetup setup;
    setup.stages = {TestStage{c.cameraWidth}};
    GameSceneRun run(setup);
    velmora::GameSceneManager& m = run.Manager();
    engine::Camera& camera = *m.followCamera->camera();
    EXPECT_NEAR(camera.OrthographicSize(), c.size, 1e-4f) << c.cameraWidth;
    EXPECT_NEAR(m.followCamera->lowerLimitSize, c.size, 1e-4f) << c.cameraWidth;
    engine::Vec3 p = camera.GetTransform().Position();
    EXPECT_NEAR(p.x, 0, 1e-5f) << c.cameraWidth;
    EXPECT_NEAR(p.y, c.y, 1e-4f) << c.cameraWidth;
    EXPECT_FLOAT_EQ(p.z, -10) << "the camera keeps its z";
    EXPECT_NEAR(m.cameraWindow->targetCameraPosition.y, c.y, 1e-4f) << c.cameraWidth;
    // The rabbit's movement keeps a zoom and position target of its own. If it differed from the
    // placed view, the camera would drift away after the start.
    auto* move = run.World().FindFirst<velmora::RabbitMove>();
    EXPECT_NEAR(move->targetOrthographicSize, c.size, 1e-4f) << c.cameraWidth;
    EXPECT_NEAR(move->targetCameraPosition.y, c.y, 1e-4f) << c.cameraWidth;
    // The view settles where it was placed: the window and the zoom ease toward the same place (once the
    // opening look, which zooms out over the stage, is out of the way).
    m.stagePreview->Skip();
    run.Frames(30);
    EXPECT_NEAR(camera.OrthographicSize(), c.size, 1e-3f) << c.cameraWidth;
    EXPECT_NEAR(camera.GetTransform().Position().y, c.y, 1e-3f) << c.cameraWidth;
  }
}

TEST(GameScreen, AResizedScreenRefitsTheCameraAtOnceKeepingTheStageWidthAndTheGround) {
  GameSceneRun run;
  velmora::GameSceneManager& m = run.Manager();
  engine::Camera& camera = *m.followCamera->camera();
  auto* move = run.World().FindFirst<velmora::RabbitMove>();
  run.Frames(400);  // past the opening look, the view settled
  const float size = camera.OrthographicSize();
  // The lower edge of the view, which must stay put while the size changes; the camera's centre
  // therefore has to move by as much as the size does.
  const float ground = camera.GetTransform().Position().y - size;

  // A taller screen (a turned phone) mid-stage; the App writes the new shape before the game's frame. Then
  // the App's own frame gives back the original shape.
  engine::ScreenState& screen = run.World().Screen();
  for (int height : {2340, 1920}) {
    if (height != 1920) {
      screen.height = height;
      // Called directly because a whole frame of the App would first write the original height
      // back, and the taller shape would never reach the game.
      m.OnFrame();
    } else {
      run.Frame();
    }
    // At a height of 2340 this is 10.83, and at 1920 it is 8.89 again. The width stays at ten
    // units in both.
    const float fitted = 10 * 0.5f * static_cast<float>(height) / 1080;
    EXPECT_NEAR(camera.OrthographicSize(), fitted, 1e-3f)
        << height << ": ten units across, as the stage says";
    EXPECT_NEAR(m.followCamera->lowerLimitSize, fitted, 1e-3f) << height;
    EXPECT_NEAR(move->targetOrthographicSize, fitted, 1e-3f) << height << ": the zoom does not ease it back";
    EXPECT_NEAR(camera.GetTransform().Position().y - camera.OrthographicSize(), ground, 1e-2f) << height;
  }
  run.Frames(30);
  EXPECT_NEAR(camera.OrthographicSize(), size, 1e-3f);
  EXPECT_NEAR(camera.GetTransform().Position().y - size, ground, 1e-2f) << "the window keeps the new place";
}

// The steps share one scene, so each starts from the life the last one left. The gauge shows a
// share of the limit: 15 is held at 10 and reads 1, and -2 is held at 0 and reads 0.
TEST(GameSceneLife, SetLifeClampsToTheLimitAndToZeroAndAlwaysUpdatesTheGauge) {
  GameSceneRun run;
  velmora::GameSceneManager& m = run.Manager();
  auto* gauge = run.World().FindFirst<velmora::GuageViewer>();
  EXPECT_FLOAT_EQ(m.life(), 10);
  EXPECT_FLOAT_EQ(gauge->guageMaxNum, 10);
  struct Case {
    float set;
    float life;
  };
  for (Case c : {Case{5, 5}, Case{15, 10}, Case{4, 4}, Case{-2, 0}, Case{10, 10}}) {
    m.SetLife(c.set);
    EXPECT_FLOAT_EQ(m.life(), c.life) << c.set;
    EXPECT_FLOAT_EQ(gauge->GuagePer(), c.life / 10) << c.set;
  }
  // Above the limit the gauge is never asked for more than a full bar.
  EXPECT_FALSE(engine::Log::Contains("!! guageper over 100% !!"));
}

TEST(GameSceneApples, SetAppleNeverGoesNegativeAndTheLabelShowsTimesAndTheCount) {
  GameSceneRun run;
  velmora::GameSceneManager& m = run.Manager();
  auto* label = run.World().FindObject("Canvas")->Find("Hud/Apples/Count")->Get<engine::Text>();
  m.SetApple(4);
  EXPECT_EQ(label->text, "\u00D7 4");
  // SetApple replaces the count rather than adding to it: 4 followed by -3 is held at 0, not 1.
  // Starting from 4 also shows that the label is rewritten when the value is clamped.
  m.SetApple(-3);
  EXPECT_EQ(m.apple(), 0);
  EXPECT_EQ(label->text, "\u00D7 0");
}

TEST(GameSceneApples, GetAppleAddsOneAppleAndItsLifeWithinTheLimit) {
  GameSceneRun run;  // limit 10, 2 life per apple
  velmora::GameSceneManager& m = run.Manager();
  // 9 + 2 would be 11 and is held at 10, yet the apple still counts. SetLife leaves the apples
  // alone, so the second step goes from 1 to 3 apples while the life goes from 5 to 5 + 2 * 2 = 9.
  m.SetLife(9);
  m.GetApple(1);
  EXPECT_FLOAT_EQ(m.life(), 10);
  EXPECT_EQ(m.apple(), 1);
  m.SetLife(5);
  m.GetApple(2);
  EXPECT_FLOAT_EQ(m.life(), 9);
  EXPECT_EQ(m.apple(), 3);
}

// Counts the result popups in the world, so the tests can tell an ending that opened none from one
// that opened a second by mistake.
int Popups(engine::World& world) { return static_cast<int>(world.FindAll<velmora::ResultPopup>().size()); }

// The first ending wins. The total goes from 5 to 7 with the two apples, and a repeat of the goal
// would show as 9 or as a stage beyond 1.
TEST(GameSceneEnd, AGoalThenAGameOverOnlyClears) {
  GameSceneRun run;
  velmora::GameSceneManager& m = run.Manager();
  SaveDataManager::Instance().SetTotalApple(5);
  m.SetApple(2);
  m.Goal();
  EXPECT_EQ(m.status, velmora::StatusEnum::Goal);
  EXPECT_EQ(SaveDataManager::Instance().GetNowStage(), 1);
  EXPECT_EQ(SaveDataManager::Instance().GetTotalApple(), 7);
  m.GameOver();
  m.Goal();
  EXPECT_EQ(Popups(run.World()), 0) << "a cleared attempt opens its result at the goal trigger, not here";
  EXPECT_EQ(SaveDataManager::Instance().GetNowStage(), 1);
  EXPECT_EQ(SaveDataManager::Instance().GetTotalApple(), 7) << "saved once";
}

TEST(GameSceneEnd, AGameOverThenAGoalOnlyFailsAndCountsNoApple) {
  GameSceneRun run;
  velmora::GameSceneManager& m = run.Manager();
  SaveDataManager::Instance().SetTotalApple(5);
  // Collects through the placed items rather than SetApple, so the path from an item to the
  // manager's count is covered too. The stage must hold at least three items, as the index is not
  // checked.
  for (int i = 0; i < 3; ++i) m.items()[static_cast<size_t>(i)]->ItemGet();
  EXPECT_EQ(m.apple(), 3);
  m.GameOver();
  m.Goal();
  m.GameOver();
  // A failed attempt ends in the Goal status as well; the popup and the unchanged save are what
  // mark it as a failure.
  EXPECT_EQ(m.status, velmora::StatusEnum::Goal);
  ASSERT_EQ(Popups(run.World()), 1);
  auto* popup = run.World().FindFirst<velmora::ResultPopup>();
  EXPECT_EQ(popup->resultText->text, "0/3") << "collected apples do not count in a failure";
  EXPECT_EQ(SaveDataManager::Instance().GetNowStage(), 0);
  EXPECT_EQ(SaveDataManager::Instance().GetTotalApple(), 5);
  // The next start replays the same stage.
  m.GameStart();
  EXPECT_EQ(m.stageData()->id, 0);
  EXPECT_EQ(m.status, velmora::StatusEnum::Playing);
}

// With five stages the valid indices are 0 to 4. A stored 5 is an ordinary value, left by clearing
// the last stage, so it must select stage 4 and not read past the list.
TEST(GameStart, TheStoredStageIsClampedIntoTheStageList) {
  struct Case {
    int stored;
    int placed;
  };
  for (Case c : {Case{7, 4}, Case{5, 4}, Case{4, 4}, Case{2, 2}, Case{-1, 0}, Case{-30, 0}}) {
    SceneSetup setup;
    setup.stages.assign(5, TestStage{});
    setup.storedStage = c.stored;
    GameSceneRun run(setup);
    ASSERT_NE(run.Manager().stageData(), nullptr) << c.stored;
    EXPECT_EQ(run.Manager().stageData()->id, c.placed) << c.stored;
    // The manager's rabbit has to be the one belonging to the placed stage, since launches and the
    // camera act on it.
    EXPECT_EQ(run.Manager().rabbit(), run.Manager().stageData()->rabbit.Get()) << c.stored;
  }
}

// The save may hold one more than the last index: clearing stage 4 stores 5, and the next start
// brings that back to 4 when it places the stage, not when it saves.
TEST(GameStart, ClearingTheLastStageStoresItsSuccessorAndPlacesTheLastStageAgain) {
  SceneSetup setup;
  setup.stages.assign(5, TestStage{});
  setup.storedStage = 4;
  GameSceneRun run(setup);
  run.Manager().Goal();
  EXPECT_EQ(SaveDataManager::Instance().GetNowStage(), 5);
  run.Manager().GameStart();
  // The counts below are taken after a frame has run, so the test does not promise that the old
  // stage is gone as soon as GameStart returns.
  run.Frame();
  EXPECT_EQ(run.Manager().stageData()->id, 4);
  // The old instance is gone: one stage, one camera target.
  EXPECT_EQ(run.World().FindAll<velmora::StageData>().size(), 1u);
  EXPECT_EQ(run.Manager().followCamera->Targets().size(), 1u);
}

TEST(GameSceneEnd, AClearWritesTheStageTheAppleTotalAndTheBestResultsInOneSave) {
  GameSceneRun run;
  velmora::GameSceneManager& m = run.Manager();
  SaveDataManager::Instance().SetTotalApple(10);
  m.SetApple(3);
  engine::PreferenceStore& store = engine::PreferenceStore::Current();
  // The counter is read after the set-up calls, so only writes made by the goal itself are
  // compared.
  size_t before = store.Writes();
  m.Goal();
  EXPECT_EQ(store.Writes(), before + 1)
      << "a kill between two writes would keep the stage but lose the apples";
  // A second store opened on the same folder reads what reached the disk; asking the current store
  // would only show its memory.
  std::string folder = store.FilePath().substr(0, store.FilePath().rfind('/'));
  // Keys and values are parallel lists: stage 1, a total of 10 + 3 = 13, a best of 3 apples, and 1
  // launch, because a clear without a launch counts as one. The search is for a part of the
  // record, but the order of the entries is still checked.
  EXPECT_NE(
      engine::PreferenceStore(folder)
          .GetString("GamePrefs")
          .find(
              R"({"keys":["last_clear_stage","total_apple_num","best_apple_0","best_launch_0"],"values":[1,13,3,1]})"),
      std::string::npos);
}

// Signed overflow is undefined in C++, so the limit has to be applied without ever forming the too
// large sum in an int. 2147483600 + 100 passes the limit and is held there, while 2147483646 + 1
// lands on it exactly.
TEST(GameSceneApples, TheAppleCountsHoldAtTheirLimitInsteadOfWrapping) {
  struct Case {
    int total, collected, stored;
  };
  for (Case c : {Case{2147483647, 1, 2147483647}, Case{2147483600, 100, 2147483647},
                 Case{2147483646, 1, 2147483647}, Case{41, 3, 44}}) {
    GameSceneRun run;
    velmora::GameSceneManager& m = run.Manager();
    SaveDataManager::Instance().SetTotalApple(c.total);
    m.SetApple(c.collected);
    m.Goal();
    EXPECT_EQ(SaveDataManager::Instance().GetTotalApple(), c.stored) << c.total << " + " << c.collected;
  }
  GameSceneRun run;
  run.Manager().SetApple(2147483640);
  // The running count has the same limit as the saved total, which a goal is not needed to reach.
  run.Manager().GetApple(100);
  EXPECT_EQ(run.Manager().apple(), 2147483647);
}

TEST(GameSceneEnd, WithoutAResultTemplateTheNextAttemptStartsInsteadOfACrash) {
  for (bool clear : {false, true}) {
    GameSceneRun run;
    velmora::GameSceneManager& m = run.Manager();
    // The missing popup is expected, so its message is kept off the console. The log still records
    // it, which the search below depends on.
    engine::Log::EchoToStderr(false);
    velmora::PopupUtility::ResourcePath() = "Nowhere/";
    if (clear) {
      // A goal alone opens no result, so the clear has to ask for it as well; a failure asks from
      // within GameOver.
      m.Goal();
      m.ShowResult(true);  // what the rabbit does at the goal trigger
    } else {
      m.GameOver();
    }
    engine::Log::EchoToStderr(true);
    EXPECT_TRUE(engine::Log::Contains("popup prefab not found.\npath : Nowhere/ResultPopup")) << clear;
    EXPECT_EQ(Popups(run.World()), 0);
    // With no popup there is no button to lead on, so the manager itself must start the next
    // attempt, or the player would be stuck on an ended one.
    EXPECT_EQ(m.status, velmora::StatusEnum::Playing)
        << "the attempt after a " << (clear ? "clear" : "failure");
    EXPECT_EQ(m.stageData()->id, 0);
    run.Frame();
    EXPECT_EQ(run.World().FindAll<velmora::StageData>().size(), 1u);
  }
}

TEST(GameSceneSound, EachStageSaysOnceThatEveryVoiceIsBusyHoweverManySoundsAreRefused) {
  GameSceneRun run;
  auto clip = engine::AudioClip::Create("long", 48000, 1, 48000);
  // Counts matching lines over the whole log, which is not cleared between floods. The expected
  // numbers therefore add up: 1, still 1, then 2.
  auto said = [] {
    int n = 0;
    for (const auto& line : engine::Log::Lines())
      n += line.text.find("sounds are already playing") != std::string::npos;
    return n;
  };
  engine::Log::EchoToStderr(false);
  auto flood = [&] {
    // At least 100 more sounds than there are voices, so every flood has refusals whatever is
    // still playing from the one before.
    for (int i = 0; i < engine::Mixer::kMaxVoices + 100; ++i) {
      auto& source = run.World().Create("Sound").Add<engine::AudioSource>();
      source.Clip(clip);
      source.Play();
    }
  };
  flood();
  EXPECT_EQ(said(), 1);
  run.Frame();
  flood();
  EXPECT_EQ(said(), 1) << "the same stage";
  // Starting the stage is what allows the message again, not the passing of a frame, which the
  // flood before this has already shown.
  run.Manager().GameStart();  // the next attempt places its stage again
  flood();
  engine::Log::EchoToStderr(true);
  EXPECT_EQ(said(), 2);
}

TEST(GameStart, AConfigurationWhoseStageLacksItsRabbitIsRefusedWhenItLoads) {
  GameSceneRun run;
  engine::Resources::AddText("Tests/NoRabbit.json",
                             R"({"name": "NoRabbit", "components": [{"type": "StageData", "id": 0}]})");
  engine::Resources::AddText(
      "Tests/Config.json",
      R"({"_HPLimit": 10, "_jumpPoint": -3, "_appleAddPoint": 2, "_stageDatas": ["Tests/NoRabbit"]})");
  std::string error;
  EXPECT_FALSE(velmora::VelmoraConfig::LoadAsset("Tests/Config", error));
  // The message names the configuration file and the place in it, here the first entry of the
  // stage list, so a broken stage is found at loading rather than when it is placed.
  EXPECT_EQ(error, "Tests/Config.json: /_stageDatas/0: the stage's StageData has no \"rabbit\" reference");
}

// The two marks are looked for on the stage's root and under "Finish", nowhere deeper. That is why
// a Goal inside "Props" counts as missing although the stage contains one.
TEST(GameStart, AStageIsRefusedWhenItLoadsUnlessItsFinishTapeAndGoalAreWhereThePlacedStageLooks) {
  GameSceneRun run;
  struct Case {
    const char* children;
    const char* missing;  // null: accepted
  };
  // Added to every case, so the stage's rabbit reference resolves and only the finish marks decide
  // the outcome.
  const char* rabbit = R"({"name": "Rabbit", "template": "Characters/Rabbit"})";
  for (Case c :
       {Case{R"({"name": "Finish", "children": [{"name": "FinishLineTape"}, {"name": "Goal"}]})", nullptr},
        Case{R"({"name": "FinishLineTape"}, {"name": "Goal"})", nullptr},
        Case{R"({"name": "Finish", "children": [{"name": "FinishLineTape"}]})", "Goal"},
        Case{R"({"name": "Goal"})", "FinishLineTape"},
        Case{R"({"name": "FinishLineTape"}, {"name": "Props", "children": [{"name": "Goal"}]})", "Goal"}}) {
    // The same two paths are written again for every case, so the test needs the new text to take
    // effect at the next load. The case's children are pasted into the array as they stand and
    // must form valid JSON before the comma.
    engine::Resources::AddText(
        "Tests/Marks.json",
        std::string(R"({"name": "Marks", "components": [{"type": "StageData", "id": 0,)") +
            R"( "rabbit": "@Rabbit#Rabbit"}], "children": [)" + c.children + ", " + rabbit + "]}");
    engine::Resources::AddText(
        "Tests/Config.json",
        R"({"_HPLimit": 10, "_jumpPoint": -3, "_appleAddPoint": 2, "_stageDatas": ["Tests/Marks"]})");
    std::string error;
    const bool loaded = velmora::VelmoraConfig::LoadAsset("Tests/Config", error) != nullptr;
    EXPECT_EQ(loaded, c.missing == nullptr) << c.children << ": " << error;
    if (c.missing) {
      EXPECT_EQ(error,
                std::string("Tests/Config.json: /_stageDatas/0: Tests/Marks.json: the stage has no \"") +
                    c.missing + "\" object (on its root or under \"Finish\")");
    }
  }
}

TEST(GameStart, TheHudRestartPlacesTheStageAgainWithFullLife) {
  game_test::SceneSetup setup;
  setup.stages = {game_test::TestStage{}, game_test::TestStage{}};
  setup.storedStage = 1;
  GameSceneRun run(setup);
  run.Frames(3);
  velmora::GameSceneManager& m = run.Manager();
  velmora::RestartButton* restart = run.World().FindFirst<velmora::RestartButton>();
  ASSERT_NE(restart, nullptr);
  // Moves life and apples off their starting values, to 4 + 2 = 6 and 1, so the checks after the
  // restart cannot pass by accident.
  m.SetLife(4);
  m.GetApple(1);
  // A reference that turns false once its object is destroyed. A plain pointer could not tell a
  // new stage from the old one and would dangle.
  engine::Ref<velmora::StageData> before(m.stageData());
  // Goes through the button's own click event, so the wiring from the HUD to the manager is tested
  // as well as the restart.
  restart->button()->onClick.Invoke();
  run.Frame();
  EXPECT_FALSE(before) << "the old instance is gone";
  EXPECT_EQ(m.stageData()->id, 1) << "the same stage, not the save's next one";
  EXPECT_EQ(m.life(), 10);
  EXPECT_EQ(m.apple(), 0);
  EXPECT_EQ(m.launches(), 0);

  m.Goal();  // the walk to the burrow: the result leads on from here, not the HUD
  // The button is checked after a frame has passed, so it need not be disabled within the call to
  // Goal itself.
  run.Frame();
  EXPECT_FALSE(restart->button()->interactable);
}

}  // namespace
