// The records added after the first release (best results per stage, the launch count, the settings) live as
// new names in the same preference record: a save from before them reads unchanged, and a save with them
// still reads, and keeps them, the way a build that knows only the first names uses it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/storage/preference_store.h"
#include "persistence/prefs_world.h"
#include "persistence/save_data_manager.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;
using testing_support::PrefsWorld;
using testing_support::TempFolder;
using velmora::SaveDataManager;

// Stored texts as the two kinds of build write them.
constexpr const char* kOldSave =
    R"({"intValues":{"keys":["last_clear_stage","total_apple_num"],"values":[3,41]},"floatValues":{"keys":[],"values":[]},"boolValues":{"keys":[],"values":[]},"stringValues":{"keys":[],"values":[]}})";
constexpr const char* kNewSave =
    R"({"intValues":{"keys":["last_clear_stage","total_apple_num","total_launch_num","best_apple_0","best_launch_0","music_off"],"values":[1,2,5,2,3,1]},"floatValues":{"keys":[],"values":[]},"boolValues":{"keys":[],"values":[]},"stringValues":{"keys":[],"values":[]}})";

class BestResultsTest : public ::testing::Test {
 protected:
  void Store(const std::string& text) {
    engine::PreferenceStore store(folder.Path());
    store.SetString("GamePrefs", text);
    store.Save();
  }
  json Stored() { return json::parse(PrefsWorld::StoredOnDisk(folder.Path(), "GamePrefs")); }
  TempFolder folder;
};

TEST_F(BestResultsTest, AnOldSaveReadsUnchangedAndGainsTheNewNamesAfterItsOwn) {
  Store(kOldSave);
  PrefsWorld run(folder.Path());
  SaveDataManager& save = SaveDataManager::Instance();
  EXPECT_EQ(save.GetNowStage(), 3);
  EXPECT_EQ(save.GetTotalApple(), 41);
  EXPECT_FALSE(save.IsCleared(0));
  EXPECT_EQ(save.GetTotalLaunch(), 0);
  EXPECT_TRUE(save.IsMusicOn() && save.IsSoundOn() && save.IsVibrationOn())
      << "an old save plays with everything on";

  save.RecordClear(0, 2, 4);
  json ints = Stored()["intValues"];
  EXPECT_EQ(ints["keys"], json({"last_clear_stage", "total_apple_num", "best_apple_0", "best_launch_0"}));
  EXPECT_EQ(ints["values"], json({3, 41, 2, 4}));
}

TEST_F(BestResultsTest, ANewSaveKeepsWorkingForABuildThatKnowsOnlyTheFirstNames) {
  Store(kNewSave);
  {
    // An older build reads its two names and writes the whole record back when it changes one of them.
    PrefsWorld older(folder.Path());
    EXPECT_EQ(SaveDataManager::Instance().GetNowStage(), 1);
    EXPECT_EQ(SaveDataManager::Instance().GetTotalApple(), 2);
    SaveDataManager::Instance().SetNowStage(2);
    SaveDataManager::Instance().SetTotalApple(5);
  }
  json ints = Stored()["intValues"];
  EXPECT_EQ(ints["keys"], json::parse(kNewSave)["intValues"]["keys"])
      << "names it does not know survive its writes";
  EXPECT_EQ(ints["values"], json({2, 5, 5, 2, 3, 1}));

  PrefsWorld newer(folder.Path());
  SaveDataManager& save = SaveDataManager::Instance();
  EXPECT_EQ(save.GetBestApple(0), 2);
  EXPECT_EQ(save.GetBestLaunch(0), 3);
  EXPECT_EQ(save.GetTotalLaunch(), 5);
  EXPECT_FALSE(save.IsMusicOn());
  EXPECT_TRUE(save.IsSoundOn());
}

TEST_F(BestResultsTest, EachClearKeepsTheMostApplesAndTheFewestLaunchesApart) {
  PrefsWorld run(folder.Path());
  SaveDataManager& save = SaveDataManager::Instance();
  struct Row {
    int apples, launches, bestApple, bestLaunch;
  };
  const Row rows[] = {
      {0, 5, 0, 5},  // the first clear stores both, even with no apple
      {1, 6, 1, 5},  // more apples, more launches: only the apples improve
      {0, 3, 1, 3},  // fewer launches, fewer apples: only the launches improve
      {3, 2, 3, 2},  // both improve
      {2, 4, 3, 2},  // neither
  };
  for (const Row& r : rows) {
    save.RecordClear(1, r.apples, r.launches);
    EXPECT_EQ(save.GetBestApple(1), r.bestApple) << r.apples << " apples, " << r.launches << " launches";
    EXPECT_EQ(save.GetBestLaunch(1), r.bestLaunch) << r.apples << " apples, " << r.launches << " launches";
  }
  EXPECT_TRUE(save.IsCleared(1));
  EXPECT_FALSE(save.IsCleared(0));
  EXPECT_FALSE(save.IsCleared(2));
}

}  // namespace
