// The result popup on a real game scene: what a clear and a failure show, the count-up of the saved total,
// and the restart that waits for the close animation.
#include "display/result_popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/ending_popup.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite.h"
#include "engine/widgets/image.h"
#include "game/game_scene_run.h"
#include "game/stage_data.h"
#include "ui/popup_utility.h"

namespace {

using game_test::GameSceneRun;
using velmora::ResultPopup;
using velmora::SaveDataManager;

// The saved total is set before GetAppleNum, which works out the displayed number from it. The
// total already includes this attempt's apples: saved 12 with 2 collected starts the display at
// 10.
ResultPopup& Fill(int saved, int getNum, int total, bool clear) {
  SaveDataManager::Instance().SetTotalApple(saved);
  ResultPopup& popup = *velmora::PopupUtility::CreatePopup<ResultPopup>();
  popup.GetAppleNum(getNum, total, clear);
  return popup;
}

/// The result the game scene opens for the attempt that just ended, as a player gets it.
ResultPopup& Shown(GameSceneRun& run, bool clear) {
  run.Manager().ShowResult(clear);
  return *run.World().FindFirst<ResultPopup>();
}

// A letter per star: its tint (W white, B black), upper case when drawn filled, lower case when hollow.
std::string Stars(const ResultPopup& popup) {
  std::string s;
  for (const auto& star : popup.stars) {
    char c =
        star->color == engine::Color::White() ? 'W' : (star->color == engine::Color::Black() ? 'B' : '?');
    const std::string picture = star->sprite ? star->sprite->Path() : "";
    if (picture == "Sprites/star_empty")
      c = static_cast<char>(c - 'A' + 'a');
    else if (picture != "Sprites/star_full")
      c = '?';
    s += c;
  }
  return s;
}

TEST(ResultPopup, AClearLightsAStarPerAppleAndCountsTheTotalUpAfterOpening) {
  struct Case {
    int getNum, total;
    const char* stars;
    const char* result;
    bool eating;
  };
  for (Case c :
       {Case{2, 3, "WWb", "2/3", true}, Case{0, 3, "bbb", "0/3", false}, Case{5, 5, "WWW", "5/5", true}}) {
    GameSceneRun run;
    ResultPopup& popup = Fill(12, c.getNum, c.total, true);
    EXPECT_EQ(Stars(popup), c.stars) << c.getNum;
    EXPECT_EQ(popup.resultText->text, c.result);
    EXPECT_EQ(popup.totalApple->text, std::to_string(12 - c.getNum));
    EXPECT_EQ(popup.eatingRabbit->ActiveSelf(), c.eating);
    EXPECT_EQ(popup.thinkingRabbit->ActiveSelf(), !c.eating);
    EXPECT_FALSE(popup.hungryRabbit->ActiveSelf());
    EXPECT_TRUE(popup.head->ActiveSelf());
    EXPECT_TRUE(popup.nextButton->Object().ActiveSelf());
    EXPECT_FALSE(popup.continueButton->Object().ActiveSelf());
    bool opened = false;
    popup.Open([&](velmora::PopupBase&) { opened = true; });
    int openedAt = -1;
    for (int frame = 0; frame < 300 && openedAt < 0; ++frame) {
      run.Frame();
      if (opened) openedAt = frame;
    }
    ASSERT_GE(openedAt, 0);
    int previous = 12 - c.getNum;
    for (int frame = 0; frame < 62; ++frame) {
      int shown = std::stoi(popup.totalApple->text);
      EXPECT_GE(shown, previous) << c.getNum;
      previous = shown;
      run.Frame();
    }
    EXPECT_EQ(popup.totalApple->text, "12") << "within a second of opening";
  }
}

TEST(ResultPopup, AFailureShowsTheFailureSideAndNoCountUp) {
  GameSceneRun run;
  ResultPopup& popup = Fill(12, 0, 4, false);
  EXPECT_EQ(Stars(popup), "bbb");
  EXPECT_EQ(popup.resultText->text, "0/4");
  EXPECT_EQ(popup.totalApple->text, "12");
  EXPECT_TRUE(popup.failedImage->Object().ActiveSelf());
  EXPECT_TRUE(popup.continueButton->Object().ActiveSelf());
  EXPECT_TRUE(popup.hungryRabbit->ActiveSelf());
  for (bool shown : {popup.head->ActiveSelf(), popup.clearImage->Object().ActiveSelf(),
                     popup.nextButton->Object().ActiveSelf(), popup.appleResult->ActiveSelf(),
                     popup.eatingRabbit->ActiveSelf(), popup.thinkingRabbit->ActiveSelf()})
    EXPECT_FALSE(shown);
  SaveDataManager::Instance().SetTotalApple(20);  // a count-up would read the total again
  popup.Open();
  run.Frames(150);
  EXPECT_EQ(popup.totalApple->text, "12");
}

TEST(ResultPopup, OnlyTheFirstTotalIsCapped) {
  GameSceneRun run;
  // The first number would be 100050 - 2 = 100048 and is cut to 99999. The count-up then ends on
  // the uncapped 100050.
  ResultPopup& popup = Fill(100050, 2, 3, true);
  EXPECT_EQ(popup.totalApple->text, "99999");
  popup.Open();
  run.Frames(150);
  EXPECT_EQ(popup.totalApple->text, "100050");
}

TEST(ResultPopup, NextRestartsTheGameOnlyOnceTheCloseAnimationHasFinished) {
  GameSceneRun run;
  velmora::GameSceneManager& m = run.Manager();
  m.Goal();
  ResultPopup& popup = Fill(3, 0, 3, true);
  popup.onNext = [&m] { m.GameStart(); };  // what the game scene gives the result it opens
  engine::Ref<ResultPopup> ref(&popup);
  popup.Open();
  run.Frames(90);
  m.SetApple(3);
  popup.nextButton->onClick.Invoke();
  run.Frame();
  EXPECT_EQ(m.apple(), 3) << "not restarted while the popup closes";
  EXPECT_EQ(m.status, velmora::StatusEnum::Goal);
  run.Frames(120);
  EXPECT_EQ(m.apple(), 0);
  EXPECT_EQ(m.status, velmora::StatusEnum::Playing);
  EXPECT_EQ(m.stageData()->id, 0) << "one stage: the last is placed again";
  EXPECT_FALSE(ref) << "the closed popup is destroyed";
}

TEST(ResultPopup, RetryAfterAClearPlacesTheSameStageAgainAndNextTheOneAfter) {
  for (bool retry : {true, false}) {
    game_test::SceneSetup setup;
    setup.stages = {game_test::TestStage{}, game_test::TestStage{}};
    GameSceneRun run(setup);
    run.Frames(3);
    velmora::GameSceneManager& m = run.Manager();
    m.Goal();
    ResultPopup& popup = Shown(run, true);
    ASSERT_TRUE(popup.retryButton->Object().ActiveSelf()) << "a clear offers Retry beside Next";
    run.Frames(90);
    (retry ? popup.retryButton : popup.nextButton)->onClick.Invoke();
    run.Frames(120);
    EXPECT_EQ(m.status, velmora::StatusEnum::Playing);
    EXPECT_EQ(m.stageData()->id, retry ? 0 : 1) << (retry ? "Retry" : "Next");
    EXPECT_EQ(m.life(), 10) << "full life";
  }
  GameSceneRun run;
  ResultPopup& failed = Fill(0, 0, 3, false);
  EXPECT_FALSE(failed.retryButton->Object().ActiveSelf()) << "a failure's own Retry is its main button";
  EXPECT_TRUE(failed.failedCaption->ActiveSelf()) << "with its own apples caption";
}

TEST(ResultPopup, ShowsTheLaunchesWithTheParAndAfterTheLastStageLeadsToTheEnding) {
  GameSceneRun run;
  ResultPopup& popup = Fill(4, 2, 3, true);
  struct Case {
    int launches, par;
    bool clear;
    const char* text;
    bool badge;
  };
  for (Case c : {Case{3, 2, true, "3 launches  \u00B7  clear in 2 for the par badge", false},
                 Case{2, 2, true, "2 launches  \u00B7  par 2: badge earned!", true},
                 Case{1, 2, true, "1 launch  \u00B7  par 2: badge earned!", true},
                 Case{1, 0, true, "1 launch", false},  // a stage without a par: the launches alone
                 Case{1, 2, false, "1 launch", false}}) {
    popup.ShowLaunches(c.launches, c.par, c.clear);
    EXPECT_EQ(popup.launchText->text, c.text);
    EXPECT_EQ(popup.parBadge->ActiveSelf(), c.badge) << c.text;
  }
  EXPECT_FALSE(popup.finishButton->Object().ActiveSelf()) << "Finish waits for the last stage";
  EXPECT_TRUE(popup.stagesButton->Object().ActiveSelf());

  popup.OfferEnding();
  EXPECT_FALSE(popup.nextButton->Object().ActiveSelf());
  EXPECT_TRUE(popup.finishButton->Object().ActiveSelf());
  popup.Open();
  run.Frames(20);
  engine::Ref<velmora::StageData> stage(run.Manager().stageData());
  popup.finishButton->onClick.Invoke();
  run.Frames(30);
  EXPECT_NE(run.World().FindFirst<velmora::EndingPopup>(), nullptr)
      << "closing after the last stage opens the ending";
  EXPECT_TRUE(stage) << "and places no new attempt";
}

// The frames before a result (the walk to the burrow after a clear, the flight on no life left before a
// failure) make the popup's pictures on workers and render its labels, at what the opening draws: every
// raster started ahead for a shown picture is handed over or taken by the opening's draws, and the opening
// looks as it does when nothing was made ahead (the frames before it not drawn), pixel for pixel.
TEST(ResultPopup, IsMadeAheadOfItsOpeningAndOpensAsItWouldWithout) {
  for (bool clear : {true, false}) {
    std::vector<std::vector<uint8_t>> opening[2];  // without, then with the frames before it drawn
    for (int ahead = 0; ahead < 2; ++ahead) {
      game_test::SceneSetup setup;
      setup.width = 540;
      setup.height = 960;
      GameSceneRun run(setup);
      run.FreezeTime();  // the stage behind the popup stays as it is
      run.App().App().DrawEveryFrame(ahead == 1);
      run.Frames(3);
      velmora::GameSceneManager& m = run.Manager();
      if (clear)
        m.Goal();
      else
        m.SetLife(0);
      run.Frames(30);
      run.App().App().DrawEveryFrame(true);
      if (clear)
        m.ShowResult(true);
      else
        m.GameOver();
      ResultPopup* popup = run.World().FindFirst<ResultPopup>();
      ASSERT_NE(popup, nullptr) << clear;
      std::vector<const engine::Sprite*> shown;
      for (const engine::Image* image : popup->Object().GetAllInChildren<engine::Image>())
        if (image->sprite) shown.push_back(image->sprite.get());
      ASSERT_GE(shown.size(), 8u);
      std::vector<size_t> pending;
      for (const engine::Sprite* sprite : shown) pending.push_back(sprite->PendingRasters());
      for (int frame = 0; frame < 20; ++frame) {
        run.Frame();
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(run.App().App().Device().ReadPixels(pixels));
        opening[ahead].push_back(std::move(pixels));
        if (ahead && frame == 0) {
          // A raster started ahead is handed to the device in a drawn frame once done, or taken here.
          for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_LE(shown[i]->PendingRasters(), pending[i])
                << shown[i]->Path() << ": the first frame starts nothing new";
        }
      }
      if (ahead) {
        for (const engine::Sprite* sprite : shown)
          EXPECT_EQ(sprite->PendingRasters(), 0u)
              << sprite->Path() << " was made at a size the opening never drew";
      }
    }
    ASSERT_EQ(opening[0].size(), opening[1].size());
    for (size_t frame = 0; frame < opening[0].size(); ++frame)
      EXPECT_TRUE(opening[0][frame] == opening[1][frame])
          << (clear ? "clear" : "failure") << ": frame " << frame << " of the opening differs";
  }
}

}  // namespace
