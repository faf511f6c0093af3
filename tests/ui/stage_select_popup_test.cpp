// The stage select from its shipped template, over a stored save: a cell per configured stage with the best
// results, stages past the next new stage locked, and a pick handed to the opener once.
#include "ui/stage_select_popup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
  const Expected expected[] = {
      {3, "2 launches", true}, {1, "4 launches", true}, {0, "New", true}, {0, "", false}};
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

TEST(StageSelectPopup, PressingALockedStageShakesItAndSaysWhichClearOpensIt) {
  TestApp app;
  std::vector<int> picks;
  StageSelectPopup* popup = StageSelectPopup::OpenOver([&picks](int stage) { picks.push_back(stage); });
  ASSERT_NE(popup, nullptr);
  app.Frames(20);  // open
  ASSERT_GE(popup->Cells().size(), 3u);
  StageCell& locked = *popup->Cells()[2];  // a fresh save opens the first stage only
  auto* rect = locked.Object().Get<engine::RectTransform>();
  const engine::Vec2 rest = rect->anchoredPosition;
  engine::PointerEventData press;
  locked.OnPointerClick(press);
  EXPECT_EQ(popup->hint->text, "Clear stage 2 to open stage 3");
  float widest = 0;
  for (int i = 0; i < 40; ++i) {
    app.Frame();
    widest = std::max(widest, std::fabs(rect->anchoredPosition.x - rest.x));
  }
  EXPECT_GT(widest, 5.0f) << "the cell shakes";
  EXPECT_EQ(rect->anchoredPosition, rest) << "and comes to rest where it was";
  EXPECT_TRUE(picks.empty()) << "a locked stage is never picked";

  popup->Cells()[0]->OnPointerClick(press);
  EXPECT_EQ(popup->hint->text, "Clear stage 2 to open stage 3") << "an open stage's press is its button's";
}

TEST(StageSelectPopup, TheBestLaunchesReadAsLaunchesAndAClearAtParEarnsTheBadge) {
  TestApp app;
  StageSelectPopup* popup = StageSelectPopup::OpenOver(nullptr);
  ASSERT_NE(popup, nullptr);
  StageCell& cell = *popup->Cells()[0];
  struct Case {
    bool open;
    int bestLaunch, par;
    const char* text;
    bool badge;
  };
  for (Case c : {Case{true, 0, 2, "New", false}, Case{true, 1, 2, "1 launch", true},
                 Case{true, 2, 2, "2 launches", true}, Case{true, 3, 2, "3 launches", false},
                 Case{true, 3, 0, "3 launches", false}, Case{false, 0, 2, "New", false}}) {
    cell.Show(0, c.open, 0, c.bestLaunch, c.par);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cell.launches->text, c.text);
    EXPECT_EQ(cell.parBadge->ActiveSelf(), c.badge);
  }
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
