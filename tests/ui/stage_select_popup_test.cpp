// The stage select from its shipped template, over a stored save: a cell per configured stage with the best
// results, stages past the next new stage locked, and a pick handed to the opener once.
#include "ui/stage_select_popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/environment.h"
#include "engine/core/scene_object.h"
#include "engine/core/statics.h"
#include "engine/storage/preference_store.h"
#include "game/velmora_config.h"
#include "support/test_app.h"

namespace {

using testing_support::TestApp;
using velmora::StageCell;
using velmora::StageSelectPopup;

// Stage 1 cleared with 3 apples in 2 launches, stage 2 with 1 apple in 4; the next new stage is stage 3.
constexpr const char* kSave =
    R"({"intValues":{"keys":["last_clear_stage","total_apple_num","best_apple_0","best_launch_0","best_apple_1","best_launch_1"],"values":[2,4,3,2,1,4]},"floatValues":{"keys":[],"values":[]},"boolValues":{"keys":[],"values":[]},"stringValues":{"keys":[],"values":[]}})";

int LitStars(const StageCell& cell) {
  int lit = 0;
  for (const auto& star : cell.stars)
    lit += star->Object().ActiveInHierarchy() && star->color == engine::Color::White();
  return lit;
}

TEST(StageSelectPopup, ShowsTheStoredBestResultsAndLocksTheStagesAfterTheNextNewOne) {
  TestApp app;
  engine::PreferenceStore store(engine::Statics<engine::Environment>().dataDir);
  store.SetString("GamePrefs", kSave);
  ASSERT_TRUE(store.Save());

  StageSelectPopup* popup = StageSelectPopup::OpenOver(nullptr);
  ASSERT_NE(popup, nullptr);
  const size_t stages = velmora::VelmoraConfig::Load()->stageDatas().size();
  ASSERT_EQ(popup->Cells().size(), stages);
  ASSERT_GE(stages, 4u);

  struct Expected {
    int stars;
    std::string launches;
    bool open;
  };
  const Expected expected[] = {{3, "Best 2", true}, {1, "Best 4", true}, {0, "New", true}, {0, "", false}};
  for (size_t i = 0; i < 4; ++i) {
    const StageCell& cell = *popup->Cells()[i];
    SCOPED_TRACE("stage " + std::to_string(i + 1));
    EXPECT_EQ(cell.number->text, std::to_string(i + 1));
    EXPECT_EQ(cell.button->interactable, expected[i].open);
    EXPECT_EQ(cell.lock->ActiveSelf(), !expected[i].open);
    EXPECT_EQ(LitStars(cell), expected[i].stars);
    if (expected[i].open) {
      EXPECT_EQ(cell.launches->text, expected[i].launches);
    }
  }
  for (size_t i = 4; i < stages; ++i) EXPECT_FALSE(popup->Cells()[i]->button->interactable) << i;
  EXPECT_EQ(popup->summary->text, "4 / " + std::to_string(3 * stages));
}

TEST(StageSelectPopup, APickReachesTheOpenerOnceAndClosesThePopup) {
  TestApp app;
  std::vector<int> picks;
  StageSelectPopup* popup = StageSelectPopup::OpenOver([&picks](int stage) { picks.push_back(stage); });
  ASSERT_NE(popup, nullptr);
  app.Frames(20);  // open
  engine::Ref<StageSelectPopup> alive(popup);
  // A fresh save opens the first stage only; two fast presses run one pick.
  popup->Cells()[0]->button->onClick.Invoke();
  popup->Cells()[0]->button->onClick.Invoke();
  EXPECT_EQ(picks, std::vector<int>{0});
  app.Frames(30);
  EXPECT_FALSE(alive) << "the popup closes and destroys itself after a pick";
}

}  // namespace
