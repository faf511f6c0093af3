// The title over a stored save: Start says where the game continues, and the apple total is shown.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/environment.h"
#include "engine/core/statics.h"
#include "engine/storage/preference_store.h"
#include "game/velmora_config.h"
#include "support/test_app.h"
#include "ui/title_scene_manager.h"

namespace {

using testing_support::TestApp;

// Runs the title scene over no save, a save midway and one past the last stage, comparing the
// start label and apple total with the expected text. Record builds the JSON, where keys and
// values pair up by position, and a case with a save stores it before the scene loads.
std::string Record(int nextStage, int apples) {
  return R"({"intValues":{"keys":["last_clear_stage","total_apple_num"],"values":[)" +
         std::to_string(nextStage) + "," + std::to_string(apples) +
         R"(]},"floatValues":{"keys":[],"values":[]},"boolValues":{"keys":[],"values":[]},"stringValues":{"keys":[],"values":[]}})";
}

TEST(TitleProgress, StartContinuesAtTheNextNewStageOnceThereIsProgress) {
  struct Case {
    const char* record;  // empty: no save yet
    // The stage counts from zero, so a stored 3 is expected to read "Stage 4".
    int nextStage, apples;
    std::string start, total;
  };
  const Case cases[] = {
      {"", 0, 0, "Start", "0"},
      {"saved", 3, 17, "Continue \u2014 Meadow, Stage 4", "17"},
      {"saved", 99, 40, "All cleared! Play again", "40"},  // past the end: every main stage cleared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nextStage);
    TestApp app;
    // Only emptiness is tested here; the stored text comes from Record, not from this string.
    if (*c.record) {
      engine::PreferenceStore store(engine::Statics<engine::Environment>().dataDir);
      store.SetString("GamePrefs", Record(c.nextStage, c.apples));
      ASSERT_TRUE(store.Save());
    }
    app.World().LoadSceneAsync("TitleScene");
    app.Frames(3);
    velmora::TitleSceneManager* title = app.World().FindFirst<velmora::TitleSceneManager>();
    // Fatal, because the lines below dereference the pointer; a failure also skips the remaining
    // cases.
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->startLabel->text, c.start);
    EXPECT_EQ(title->appleTotal->text, c.total);
    EXPECT_TRUE(title->stagesButton && title->settingsButton);
  }
}

}  // namespace
