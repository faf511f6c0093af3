#include "persistence/save_data_manager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/storage/file_writer.h"
#include "persistence/prefs_world.h"
#include "support/temp_folder.h"

namespace {

using testing_support::PrefsWorld;
using testing_support::TempFolder;
using velmora::SaveDataManager;

constexpr const char* kEmptyMaps =
    R"("floatValues":{"keys":[],"values":[]},"boolValues":{"keys":[],"values":[]},"stringValues":{"keys":[],"values":[]}})";

// Every save replaces prefs.json by rename, so an unchanged inode means nothing was written.
ino_t FileIdentity(const std::string& folder) {
  engine::FileWriter::Wait(folder + "/prefs.json");
  struct stat s {};
  return ::stat((folder + "/prefs.json").c_str(), &s) == 0 ? s.st_ino : 0;
}

// What the game scene manager does when a stage is cleared.
void Clear(int stageId, int apples) {
  SaveDataManager& save = SaveDataManager::Instance();
  save.SetNowStage(stageId + 1);
  save.SetTotalApple(save.GetTotalApple() + apples);
}

class SaveDataManagerTest : public ::testing::Test {
 protected:
  std::string Stored() { return PrefsWorld::StoredOnDisk(folder.Path(), "GamePrefs"); }
  TempFolder folder;
};

TEST_F(SaveDataManagerTest, FirstRunStartsAtTheFirstStageWithNoApplesAndCreatesNoRecord) {
  PrefsWorld run(folder.Path());
  EXPECT_EQ(SaveDataManager::Instance().GetNowStage(), 0);
  EXPECT_EQ(SaveDataManager::Instance().GetTotalApple(), 0);
  EXPECT_EQ(SaveDataManager::Instance().GetAppVersion(), "");
  EXPECT_FALSE(PrefsWorld::StoredOnDiskHas(folder.Path(), "GamePrefs"));
}

TEST_F(SaveDataManagerTest, AClearSequenceIsOnDiskAfterEachClearAndUnchangedValuesAreNotRewritten) {
  PrefsWorld run(folder.Path());
  SaveDataManager::Instance().SetTotalApple(10);

  Clear(2, 3);
  EXPECT_EQ(Stored(), R"({"intValues":{"keys":["total_apple_num","last_clear_stage"],"values":[13,3]},)" +
                          std::string(kEmptyMaps));

  // Stage 3 cleared with no apples: only the stage number changes, so one write.
  ino_t before = FileIdentity(folder.Path());
  SaveDataManager::Instance().SetNowStage(4);
  ino_t afterStage = FileIdentity(folder.Path());
  SaveDataManager::Instance().SetTotalApple(SaveDataManager::Instance().GetTotalApple());
  EXPECT_NE(afterStage, before);
  EXPECT_EQ(FileIdentity(folder.Path()), afterStage) << "an unchanged apple total must not be written";

  // The last stage (id 3) cleared again stores the same one-past-the-end number: nothing is written.
  Clear(3, 0);
  EXPECT_EQ(FileIdentity(folder.Path()), afterStage);
  EXPECT_EQ(SaveDataManager::Instance().GetNowStage(), 4);

  SaveDataManager::Instance().SetNowStage(-2);  // from the debug popup: stored as it comes
  EXPECT_EQ(Stored(), R"({"intValues":{"keys":["total_apple_num","last_clear_stage"],"values":[13,-2]},)" +
                          std::string(kEmptyMaps));
}

TEST_F(SaveDataManagerTest, ValuesSurviveARestart) {
  {
    PrefsWorld run(folder.Path());
    Clear(0, 2);
    SaveDataManager::Instance().SetAppVersion("1.2.0");
  }
  PrefsWorld next(folder.Path());
  EXPECT_EQ(SaveDataManager::Instance().GetNowStage(), 1);
  EXPECT_EQ(SaveDataManager::Instance().GetTotalApple(), 2);
  EXPECT_EQ(SaveDataManager::Instance().GetAppVersion(), "1.2.0");
}

// A real second process that ends abruptly once the clear's write is made: the values must be on disk. (The
// write is made off the frame within a few milliseconds of the setter; a process killed sooner keeps the
// record before the clear, whole.)
TEST_F(SaveDataManagerTest, ValuesAreOnDiskOnceTheWriteIsMadeEvenIfTheProcessDiesNext) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PrefsWorld run(folder.Path());
    Clear(4, 7);
    if (!engine::PreferenceStore::Current().Flush()) _exit(3);
    _exit(0);  // no destructors, no waiting at exit
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  PrefsWorld next(folder.Path());
  EXPECT_EQ(SaveDataManager::Instance().GetNowStage(), 5);
  EXPECT_EQ(SaveDataManager::Instance().GetTotalApple(), 7);
}

}  // namespace
