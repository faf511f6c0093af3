// Worlds and their bonus stages on a real game scene: the save counts main stages only, a bonus clear records
// its best results without moving the save's next stage, a clear that brings the world's stars to a door
// opens it and says so, the stage after the last main one is the ending, and a world's medal.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/result_popup.h"
#include "engine/assets/resources.h"
#include "engine/widgets/text.h"
#include "game/game_scene_run.h"
#include "game/stage_data.h"
#include "game/velmora_config.h"
#include "persistence/save_data_manager.h"
#include "ui/popup_utility.h"

namespace {

using game_test::GameSceneRun;
using velmora::GameSceneManager;
using velmora::SaveDataManager;

// Two worlds of two main stages (0-1 and 2-3), then world 0's bonus stage 4 (3 stars) and world 1's bonus
// stages 5 (2 stars) and 6 (4 stars).
game_test::SceneSetup TwoWorlds(int storedStage = 0) {
  game_test::SceneSetup setup;
  setup.stages = std::vector<game_test::TestStage>(7);
  setup.storedStage = storedStage;
  setup.worlds = R"([{"name": "Meadow", "stages": 2, "bonus": [{"stage": 4, "stars": 3}]},
                     {"name": "Forest", "stages": 2, "bonus": [{"stage": 5, "stars": 2}, {"stage": 6, "stars": 4}]}])";
  return setup;
}

void Clear(GameSceneRun& run, int apples, int launches = 1) {
  GameSceneManager& m = run.Manager();
  for (int i = 0; i < launches; ++i) m.CountLaunch();
  m.GetApple(apples);
  m.Goal();
}

std::string StageLabelText(GameSceneRun& run) {
  engine::SceneObject* hud = run.World().FindObject("Canvas");
  engine::SceneObject* label = hud ? hud->Find("Hud/Stage/Label") : nullptr;
  engine::Text* text = label ? label->Get<engine::Text>() : nullptr;
  return text ? text->text : "(no stage label)";
}

TEST(Worlds, TheSaveCountsMainStagesAndTheStageAfterTheLastIsTheEnding) {
  struct Case {
    int stored;
    int placed;
  };
  // An old save's number means the stage it always meant; past the last main stage is the ending, which
  // replays the last main stage rather than a bonus stage listed after it.
  for (Case c : {Case{0, 0}, Case{2, 2}, Case{3, 3}, Case{4, 3}, Case{9, 3}}) {
    GameSceneRun run(TwoWorlds(c.stored));
    run.Frame();
    EXPECT_EQ(run.Manager().stageData()->id, c.placed) << c.stored;
  }

  GameSceneRun run(TwoWorlds(3));
  run.Frame();
  EXPECT_TRUE(run.Manager().IsLastStage());
  EXPECT_EQ(StageLabelText(run), "Stage 4");
  Clear(run, 1);
  EXPECT_EQ(SaveDataManager::Instance().GetNowStage(), 4);
  GameSceneManager::ChooseStage(4);
  run.Manager().GameStart();
  EXPECT_TRUE(run.Manager().IsBonusStage());
  EXPECT_FALSE(run.Manager().IsLastStage()) << "a bonus stage after the last main one ends nothing";
  run.Frame();
  EXPECT_EQ(StageLabelText(run), "Bonus B1") << "the name the stage select gives it";
  GameSceneManager::ChooseStage(-1);
}

TEST(Worlds, ABonusClearRecordsItsBestButNeverMovesTheNextStage) {
  GameSceneRun run(TwoWorlds(1));
  run.Frame();
  SaveDataManager& save = SaveDataManager::Instance();
  save.SetTotalApple(10);
  GameSceneManager::ChooseStage(5);
  run.Manager().GameStart();
  ASSERT_EQ(run.Manager().stageData()->id, 5);
  Clear(run, 2, 3);
  EXPECT_EQ(save.GetNowStage(), 1) << "last_clear_stage is untouched";
  EXPECT_TRUE(save.IsCleared(5));
  EXPECT_EQ(save.GetBestApple(5), 2);
  EXPECT_EQ(save.GetBestLaunch(5), 3);
  EXPECT_EQ(save.GetTotalApple(), 12) << "its apples count like any other";
  EXPECT_EQ(GameSceneManager::ChosenStage(), -1) << "playing on goes to the save's next new stage";
  run.Manager().GameStart();
  EXPECT_EQ(run.Manager().stageData()->id, 1);
}

TEST(Worlds, AClearThatBringsTheWorldsStarsToADoorOpensItAndTheResultSaysSo) {
  GameSceneRun run(TwoWorlds(2));
  run.Frame();
  SaveDataManager& save = SaveDataManager::Instance();
  save.RecordClear(0, 3, 1);  // world 0's stars count for world 0 only
  save.RecordClear(1, 3, 1);
  Clear(run, 1);  // stage 2: world 1 at 1 star
  EXPECT_TRUE(run.Manager().OpenedByClear().empty());

  GameSceneManager::ChooseStage(2);
  run.Manager().GameStart();
  Clear(run, 3);  // a better clear of the same stage: 3 stars, past the door at 2 only
  EXPECT_EQ(run.Manager().OpenedByClear(), std::vector<int>{5});
  velmora::ResultPopup* popup = velmora::PopupUtility::CreatePopup<velmora::ResultPopup>();
  ASSERT_NE(popup, nullptr);
  run.Manager().FillResult(*popup, true);
  EXPECT_NE(popup->launchText->text.find("Bonus stage B1 opened!"), std::string::npos)
      << popup->launchText->text;

  GameSceneManager::ChooseStage(3);
  run.Manager().GameStart();
  Clear(run, 1);  // 4 stars: the second door
  EXPECT_EQ(run.Manager().OpenedByClear(), std::vector<int>{6});
  GameSceneManager::ChooseStage(3);
  run.Manager().GameStart();
  Clear(run, 1);  // the same stars again open nothing more
  EXPECT_TRUE(run.Manager().OpenedByClear().empty());
  GameSceneManager::ChooseStage(-1);
}

TEST(Worlds, AWideWindowsBarsShowTheWorldOfTheStageAndTheUsualBarsElsewhere) {
  game_test::SceneSetup setup = TwoWorlds();
  setup.width = 1280, setup.height = 720;
  setup.stages.resize(4);
  setup.worlds = R"([{"name": "Meadow", "stages": 2},
                     {"name": "Forest", "stages": 2, "bars": "Sprites/letterbox_forest"}])";
  GameSceneRun run(setup);
  run.App().DrawEveryFrame();
  // The top-left corner lies in the left bar; the Meadow's usual bars are sky blue, the Forest's green.
  auto corner = [&] {
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(run.App().App().Device().ReadPixels(rgba));
    return rgba.size() >= 3 ? std::array<int, 3>{rgba[0], rgba[1], rgba[2]} : std::array<int, 3>{};
  };
  run.Frames(2);
  const std::array<int, 3> meadow = corner();
  EXPECT_GT(meadow[2], meadow[1]) << "the usual bars are blue";
  GameSceneManager::ChooseStage(2);
  run.Manager().GameStart();
  run.Frames(2);
  const std::array<int, 3> forest = corner();
  EXPECT_GT(forest[1], forest[2]) << "a Forest stage's bars are green";
  EXPECT_EQ(run.World().Screen().backdrop, "Sprites/letterbox_forest");
  GameSceneManager::ChooseStage(0);
  run.Manager().GameStart();
  run.Frames(1);
  EXPECT_EQ(run.World().Screen().backdrop, "") << "back in a world with no bars of its own";
  GameSceneManager::ChooseStage(-1);
}

TEST(WorldMap, BonusDoorsAndTheMedal) {
  velmora::WorldMap map;
  map.worlds = {{"A", 0, 3, "", "", {{3, 4}, {4, 7}}, ""}};
  map.mainStages = 3;
  EXPECT_EQ(map.WorldOf(4), 0);
  EXPECT_EQ(map.WorldOf(5), -1);
  EXPECT_TRUE(map.IsBonus(3));
  EXPECT_FALSE(map.IsBonus(2));
  EXPECT_EQ(map.BonusNumber(4), 2);
  const int stars[] = {3, 1, 0};
  auto starsOf = [&](int s) { return s < 3 ? stars[s] : 3; };
  EXPECT_EQ(map.WorldStars(0, starsOf), 4) << "bonus stages' own stars open nothing";
  EXPECT_TRUE(map.IsOpen(3, starsOf));
  EXPECT_FALSE(map.IsOpen(4, starsOf));
  EXPECT_EQ(map.NewlyOpened(0, 3, 7), (std::vector<int>{3, 4}));
  EXPECT_TRUE(map.NewlyOpened(0, 4, 6).empty());

  for (int missing = -1; missing < 5; ++missing)
    EXPECT_EQ(map.HasMedal(0, [&](int s) { return s != missing; }), missing < 0)
        << "every main and bonus stage at par; stage " << missing << " is not";
}

TEST(WorldMap, AConfigurationWhoseWorldsDoNotFitItsStagesIsRefusedByName) {
  struct Case {
    const char* worlds;
    const char* path;
  };
  const Case cases[] = {
      {R"([{"stages": 2}])", "/_worlds: stage 2"},  // a stage past the main ones belongs to no world
      {R"([{"stages": 1, "bonus": [{"stage": 0, "stars": 1}]}])", "/_worlds/0/bonus/0/stage"},
      {R"([{"stages": 1, "bonus": [{"stage": 1, "stars": 1}, {"stage": 1, "stars": 2}]}])",
       "/_worlds/0/bonus/1/stage"},
      {R"([{"stages": 2}, {"stages": 2}])", "/_worlds/1/stages"},
      {R"([{"stages": 2, "bonus": [{"stage": 2}]}])", "/_worlds/0/bonus/0/stars"},
  };
  for (const Case& c : cases) {
    game_test::SceneSetup setup;
    setup.stages = std::vector<game_test::TestStage>(3);
    setup.worlds = c.worlds;
    GameSceneRun run(setup);
    std::string error;
    EXPECT_FALSE(velmora::VelmoraConfig::LoadAsset(velmora::VelmoraConfig::path, error)) << c.worlds;
    EXPECT_NE(error.find(c.path), std::string::npos) << c.worlds << ": " << error;
  }
}

}  // namespace
