// The stage select from its shipped template, over a stored save: a cell per configured stage with the best
// results, stages past the next new stage locked, and a pick handed to the opener once.
#include "ui/stage_select_popup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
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

// A star counts only if it is active along with all its parents and is pure white, so a star that
// is hidden or tinted otherwise adds 0 to the sum.
int LitStars(const StageCell& cell) {
  int lit = 0;
  for (const auto& star : cell.stars)
    lit += star->Object().ActiveInHierarchy() && star->color == engine::Color::White();
  return lit;
}

TEST(StageSelectPopup, ShowsTheStoredBestResultsAndLocksTheStagesAfterTheNextNewOne) {
  TestApp app;
  engine::PreferenceStore store(engine::Statics<engine::Environment>().dataDir);
  // The save must be written before the popup opens, because the cells are checked straight after
  // OpenOver with no frame run in between.
  store.SetString("GamePrefs", kSave);
  ASSERT_TRUE(store.Save());

  StageSelectPopup* popup = StageSelectPopup::OpenOver(nullptr);
  ASSERT_NE(popup, nullptr);
  const size_t stages = velmora::VelmoraConfig::Load()->stageDatas().size();
  ASSERT_EQ(popup->Cells().size(), stages);
  // The table below indexes the first four cells, so a shorter stage list has to stop the test
  // here.
  ASSERT_GE(stages, 4u);

  struct Expected {
    int stars;
    std::string launches;
    bool open;
  };
  // Row i is stage i + 1. The last cleared stage is 2, so stage 3 is open but has no result yet,
  // and stage 4 is the first locked one. The launch text of a locked cell is not compared.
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
  // The total counts the main stages' stars, the ones that open the bonus stages.
  const int mainStages = velmora::VelmoraConfig::Load()->worlds().mainStages;
  // The stored apples are 3 + 1 = 4, out of three stars for each main stage.
  EXPECT_EQ(popup->summary->text, "4 / " + std::to_string(3 * mainStages));
  ASSERT_FALSE(popup->Headers().empty());
  // Finding the text at position 0 makes this a prefix test, so the heading may go on after the
  // count. The 45 is three stars for each of 15 stages.
  EXPECT_EQ(popup->Headers()[0]->text.rfind("Meadow   \u2605 4 / 45", 0), 0u) << popup->Headers()[0]->text;
}

// One world of the first two shipped stages, with the third as its bonus stage at 3 stars: the bonus cell is
// shown apart, named B1, and opens with the world's stars.
TEST(StageSelectPopup, ABonusStageIsShownApartAndOpensAtItsWorldsStars) {
  struct Case {
    int stage1Apples;
    bool open;
  };
  // The two cases sit on either side of the 3-star threshold. The save holds no result for stage
  // 2, so stage 1's apples are the world's whole total: 2 keeps the bonus stage shut and 3 opens
  // it.
  for (Case c : {Case{2, false}, Case{3, true}}) {
    TestApp app;
    // This shadows the shipped config, so it has to be added before the popup opens and builds its
    // cells. The bonus entry's stage is a zero-based index: 2 is Stage03.
    engine::Resources::AddText("Config/SettingConfig.json", R"({"_HPLimit": 100, "_jumpPoint": -17,
      "_appleAddPoint": 17, "_stageDatas": ["Stages/Stage01", "Stages/Stage02", "Stages/Stage03"],
      "_worlds": [{"name": "Meadow", "stages": 2, "bonus": [{"stage": 2, "stars": 3}]}]})");
    engine::PreferenceStore store(engine::Statics<engine::Environment>().dataDir);
    // The values pair with the keys by position: last clear 1, then the case's apples spliced in,
    // then 2 launches.
    store.SetString(
        "GamePrefs",
        R"({"intValues":{"keys":["last_clear_stage","best_apple_0","best_launch_0"],"values":[1,)" +
            std::to_string(c.stage1Apples) +
            R"(,2]},"floatValues":{"keys":[],"values":[]},"boolValues":{"keys":[],"values":[]},"stringValues":{"keys":[],"values":[]}})");
    ASSERT_TRUE(store.Save());
    StageSelectPopup* popup = StageSelectPopup::OpenOver(nullptr);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->Cells().size(), 3u);
    const StageCell& bonus = *popup->Cells()[2];
    EXPECT_EQ(bonus.number->text, "B1") << c.stage1Apples;
    EXPECT_EQ(bonus.button->interactable, c.open) << c.stage1Apples;
    if (!c.open) {
      EXPECT_EQ(bonus.launches->text, "\u2605 3") << "a locked bonus stage shows what opens it";
    }
    ASSERT_EQ(popup->Headers().size(), 2u) << "the world's heading and its bonus heading";
    EXPECT_EQ(popup->Headers()[1]->text, "Bonus stages");
    // Two main stages of three stars make 6; the bonus stage adds nothing to the total.
    EXPECT_EQ(popup->summary->text, std::to_string(c.stage1Apples) + " / 6") << "main stages' stars";
  }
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
  // The rest position is taken after the opening frames and before the press, so that it can serve
  // as the reference for the shake.
  const engine::Vec2 rest = rect->anchoredPosition;
  engine::PointerEventData press;
  // The click goes to the cell itself, not to its button, since the button of a locked cell is not
  // interactable.
  locked.OnPointerClick(press);
  // The hint is there before the next frame. Index 2 is stage 3, and the stage to clear is the one
  // before it.
  EXPECT_EQ(popup->hint->text, "Clear stage 2 to open stage 3");
  float widest = 0;
  // The largest sideways distance is gathered on each frame, because the cell ends where it began
  // and a single look at the end would miss the movement.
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

// The badge needs a recorded result and a par, with the best launch count no higher than par. At
// par 2, 1 and 2 launches earn it and 3 do not; 0 launches means no result, and par 0 gives no
// badge even with a result.
TEST(StageSelectPopup, TheBestLaunchesReadAsLaunchesAndAClearAtParEarnsTheBadge) {
  TestApp app;
  StageSelectPopup* popup = StageSelectPopup::OpenOver(nullptr);
  ASSERT_NE(popup, nullptr);
  // One cell is shown again for each case, so Show must also turn the badge off after a case that
  // lit it.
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
  // The Ref turns false once the popup is destroyed, which the raw pointer cannot tell; the raw
  // pointer must not be used after the closing frames.
  engine::Ref<StageSelectPopup> alive(popup);
  // A fresh save opens the first stage only; two fast presses run one pick.
  popup->Cells()[0]->button->onClick.Invoke();
  // No frame runs between the two presses, so the popup has to refuse the second one at once and
  // not rely on having closed.
  popup->Cells()[0]->button->onClick.Invoke();
  // The expected vector has one element, the zero-based index of stage 1.
  EXPECT_EQ(picks, std::vector<int>{0});
  app.Frames(30);
  EXPECT_FALSE(alive) << "the popup closes and destroys itself after a pick";
}

}  // namespace
