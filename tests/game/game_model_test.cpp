// The game model on its own, with fake services: what a run of launches, apples and endings leaves in the
// attempt, in the saved progress and in the reports.
#include "game/model/game_model.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using velmora::AttemptResult;
using velmora::BestResult;
using velmora::GameModel;
using velmora::StatusEnum;
using velmora::WorldMap;

// The saved progress held in plain fields, so a test sets the state before an attempt and reads it
// back afterwards. It applies no rule of its own: clamping, keeping the better result and holding
// the progress back all have to come from the model, or the expectations below fail.
struct FakeStore : velmora::ProgressStore {
  int now = 0;
  int total = 0;
  std::map<int, BestResult> best;
  int saves = 0;
  int launches = 0;
  int NowStage() const override { return now; }
  int TotalApple() const override { return total; }
  // A stage with no entry gives an empty result and adds nothing to the map. The failure case
  // relies on this when it expects {} after an attempt that saved nothing.
  BestResult Best(int stage) const override {
    auto it = best.find(stage);
    return it == best.end() ? BestResult{} : it->second;
  }
  // Overwrites whatever was there without comparing. When a clear with 1 apple and 2 launches
  // leaves {3, 1} in place, the merge was done by the model before this call.
  void SaveClear(int stage, BestResult b, int nowStage, int totalApple) override {
    best[stage] = b;
    now = nowStage;
    total = totalApple;
    // Counts calls, not changes, so a second save with the same values would still show up in the
    // test that expects exactly one.
    ++saves;
  }
  void AddLaunch() override { ++launches; }
};

// Every call, in order, as one line of words.
struct FakeReport : velmora::PlayReport {
  std::string log;
  // Follows AttemptStart and AttemptEnd so that AttemptOpen answers for the attempt in hand; a
  // retry or a leave is reported only while one is open.
  bool open = false;
  void Say(const std::string& s) { log += (log.empty() ? "" : " ") + s; }
  void AttemptStart(int area, int stage) override {
    open = true;
    Say("start:" + std::to_string(area) + "/" + std::to_string(stage));
  }
  bool AttemptOpen() const override { return open; }
  // The unnamed float is left out of the log, so the expected strings do not depend on it. The
  // quit word is added only when there is one: "quit:1:retry" against "quit:0".
  void AttemptEnd(AttemptResult r, int apples, float, const std::string& quit) override {
    open = false;
    Say(std::string(r == AttemptResult::Clear     ? "clear"
                    : r == AttemptResult::Failure ? "failure"
                                                  : "quit") +
        ":" + std::to_string(apples) + (quit.empty() ? "" : ":" + quit));
  }
  void Launch() override { Say("launch"); }
  void StageStart(int stage) override { Say("stage-start:" + std::to_string(stage)); }
  void StageClear(int stage) override { Say("stage-clear:" + std::to_string(stage)); }
  void StageOver(int stage) override { Say("stage-over:" + std::to_string(stage)); }
};

// Stands in for both the vibration and the sound and writes to one log, so a test checks their
// order together: "s[Audio/fail]" is a launch buzz followed by the failure sound.
struct FakeBuzz : velmora::Vibration, velmora::SoundOut {
  std::string log;
  void Short() override { log += "s"; }
  void Long() override { log += "L"; }
  void Play(const std::string& effect) override { log += "[" + effect + "]"; }
};

// Two main stages and one bonus stage that opens at 2 stars.
WorldMap TwoStagesAndABonus() {
  WorldMap map;
  // The main stages are 0 and 1 and the bonus stage is 2, counted from zero. The reports count
  // from one, so the bonus stage appears there as "1/3".
  map.worlds.push_back({"Meadow", 0, 2, "", "", {{2, 2}}});
  map.mainStages = 2;
  return map;
}

// The order of the members matters: the model is built from the fakes, so they must be declared
// above it. The lambda holds this fixture's address, so a copied or moved fixture would still
// record into the first one.
struct Fixture {
  FakeStore store;
  FakeReport report;
  FakeBuzz buzz;
  WorldMap map = TwoStagesAndABonus();
  GameModel model{{store, report, buzz, buzz}};
  std::vector<float> lives;
  Fixture() {
    // A full life of 10, 3 lost at each launch and 2 gained per apple. The listener is attached
    // after this call, so lives holds only what the attempts themselves report.
    model.Configure({10, -3, 2}, map);
    model.events.lifeChanged = [this](float life) { lives.push_back(life); };
  }
  /// One attempt at `stage`: L a launch, a an apple, G the goal, F a failure.
  void Play(int stage, const std::string& moves) {
    // Starting again without ending the last attempt is allowed and is how the retry test leaves
    // one open. Moves are applied in order and go on after an ending, so "LLLLFG" also checks that
    // the late goal is ignored.
    model.NewAttempt();
    model.Placed(stage, 2);
    for (char m : moves) {
      if (m == 'L') model.Launch();
      if (m == 'a') model.GetApple(1);
      if (m == 'G') model.Goal();
      if (m == 'F') model.GameOver();
    }
  }
};

// Plays each row on a fresh fixture and compares the model, the save and the report. In the first
// row the life goes 10, 7, 9, 6, 8. A best result lists apples, then launches; more apples and
// fewer launches are better, and each is kept on its own, so {1, 1} followed by 2 apples in 2
// launches gives {2, 1}.
TEST(GameModel, AttemptsLeaveTheirLifeApplesAndProgress) {
  struct Case {
    const char* name;
    int now, total;     // the save before
    BestResult before;  // the stage's best before
    int stage;
    const char* moves;
    float life;
    int apples, launches;
    // Goal stands for an ended attempt of either kind: the failure row expects it too, and only
    // the report and the save tell the two apart.
    StatusEnum status;
    int nowAfter, totalAfter;
    BestResult after;
    const char* report;
  };
  const Case cases[] = {
      {"a clear with two apples",
       0,
       0,
       {},
       0,
       "LaLaG",
       8,
       2,
       2,
       StatusEnum::Goal,
       1,
       2,
       {2, 2},
       "start:1/1 stage-start:1 launch launch clear:2 stage-clear:1"},
      {"a failure once the life is spent",
       0,
       4,
       {},
       0,
       "LLLLFG",
       0,
       0,
       4,
       StatusEnum::Goal,
       0,
       4,
       {},
       "start:1/1 stage-start:1 launch launch launch launch failure:0 stage-over:1"},
      {"still playing: apples fill the life up to its limit only",
       0,
       0,
       {},
       0,
       "Laaaa",
       10,
       4,
       1,
       StatusEnum::Playing,
       0,
       0,
       {},
       "start:1/1 stage-start:1 launch"},
      {"a worse clear keeps the best of each",
       1,
       5,
       {3, 1},
       0,
       "LaLG",
       6,
       1,
       2,
       StatusEnum::Goal,
       1,
       6,
       {3, 1},
       "start:1/1 stage-start:1 launch launch clear:1 stage-clear:1"},
      {"a clear better in apples, worse in launches",
       1,
       5,
       {1, 1},
       0,
       "LaaLG",
       7,
       2,
       2,
       StatusEnum::Goal,
       1,
       7,
       {2, 1},
       "start:1/1 stage-start:1 launch launch clear:2 stage-clear:1"},
      {"replaying an earlier stage never moves the progress back",
       2,
       0,
       {},
       0,
       "LG",
       7,
       0,
       1,
       StatusEnum::Goal,
       2,
       0,
       {0, 1},
       "start:1/1 stage-start:1 launch clear:0 stage-clear:1"},
      {"a bonus stage leaves the progress alone but counts its apples",
       1,
       3,
       {},
       2,
       "LaG",
       9,
       1,
       1,
       StatusEnum::Goal,
       1,
       4,
       {1, 1},
       "start:1/3 stage-start:3 launch clear:1 stage-clear:3"},
      {"a clear with no launch counts one",
       0,
       0,
       {},
       0,
       "G",
       10,
       0,
       0,
       StatusEnum::Goal,
       1,
       0,
       {0, 1},
       "start:1/1 stage-start:1 clear:0 stage-clear:1"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.store.now = c.now;
    f.store.total = c.total;
    // An uncleared result is left out of the store, so these rows start from a stage with no entry
    // rather than from an entry full of zeros.
    if (c.before.Cleared()) f.store.best[c.stage] = c.before;
    f.Play(c.stage, c.moves);
    EXPECT_FLOAT_EQ(f.model.life(), c.life) << c.name;
    // Even the row with no launch needs one life event from the start of the attempt, since back()
    // on an empty vector is undefined.
    EXPECT_FLOAT_EQ(f.lives.back(), c.life) << c.name << ": the last event tells the life";
    EXPECT_EQ(f.model.apples(), c.apples) << c.name;
    EXPECT_EQ(f.model.launches(), c.launches) << c.name;
    EXPECT_EQ(f.store.launches, c.launches) << c.name << ": every launch is counted in the save";
    EXPECT_EQ(f.model.status(), c.status) << c.name;
    EXPECT_EQ(f.store.now, c.nowAfter) << c.name;
    EXPECT_EQ(f.store.total, c.totalAfter) << c.name;
    EXPECT_EQ(f.store.Best(c.stage), c.after) << c.name;
    EXPECT_EQ(f.report.log, c.report) << c.name;
  }
}

TEST(GameModel, AnAttemptEndsOnceAndItsEndingSaysSo) {
  Fixture f;
  f.Play(0, "LaGGF");
  EXPECT_EQ(f.store.saves, 1) << "a second goal or a failure after the clear records nothing";
  EXPECT_EQ(f.buzz.log, "sL") << "a short buzz a launch, a long one for the clear";
  EXPECT_EQ(f.model.ResultApples(true), 1);

  Fixture g;
  g.Play(0, "LaFG");
  EXPECT_EQ(g.store.saves, 0);
  EXPECT_EQ(g.buzz.log, "s[Audio/fail]");
  EXPECT_EQ(g.model.ResultApples(false), 0) << "a failure's result shows no apple";
  // The report keeps the apple that was collected, while the result shown to the player counts
  // none.
  EXPECT_EQ(g.report.log, "start:1/1 stage-start:1 launch failure:1 stage-over:1");
}

TEST(GameModel, AnAttemptLeftOpenIsReportedAsARetryOrAQuit) {
  Fixture f;
  f.Play(0, "La");
  f.Play(0, "L");
  f.model.Leave();
  // The second call must add nothing to the log, because the first one already closed the attempt.
  f.model.Leave();
  EXPECT_EQ(f.report.log,
            "start:1/1 stage-start:1 launch quit:1:retry start:1/1 stage-start:1 launch quit:0");
  // 10 - 3 = 7; life carried over from the first attempt would give 9 - 3 = 6.
  EXPECT_FLOAT_EQ(f.model.life(), 7) << "the new attempt started with full life";
}

TEST(GameModel, AClearOpensTheBonusStagesItsStarsReach) {
  Fixture f;
  // Stage 1 brings one star from the start. Stage 0 then adds its best apples: 1 + 0 is short of
  // 2, 1 + 1 reaches it, and 1 + 2 opens nothing new.
  f.store.best[1] = {1, 1};
  f.Play(0, "LG");
  EXPECT_TRUE(f.model.OpenedByClear().empty()) << "1 star of 2";
  f.Play(0, "LaG");
  EXPECT_EQ(f.model.OpenedByClear(), std::vector<int>{2}) << "2 stars open the bonus stage";
  f.Play(0, "LaaG");
  EXPECT_TRUE(f.model.OpenedByClear().empty()) << "already open";
  f.Play(0, "F");
  EXPECT_TRUE(f.model.OpenedByClear().empty());
}

TEST(GameModel, TheStagePlacedFollowsARetryAPickOrTheSave) {
  Fixture f;
  struct Case {
    int now, retry, chosen, placed;
  };
  // Here -1 means no retry or no pick. A retry wins over a pick, and a pick over the save. The
  // save is held to the main stages, so 5 becomes 1, while a pick may reach the bonus stage, so 9
  // becomes 2, the last of three.
  for (Case c : {Case{1, -1, -1, 1}, Case{5, -1, -1, 1}, Case{-3, -1, -1, 0}, Case{0, 2, -1, 2},
                 Case{0, -1, 2, 2}, Case{0, -1, 9, 2}, Case{1, 0, 2, 0}}) {
    f.store.now = c.now;
    EXPECT_EQ(f.model.StageToPlace(c.retry, c.chosen, 3), c.placed)
        << c.now << " " << c.retry << " " << c.chosen;
  }
  f.Play(0, "G");
  EXPECT_EQ(f.model.PickAfterClear(), 1);
  f.Play(1, "G");
  EXPECT_EQ(f.model.PickAfterClear(), 1) << "the last main stage: past it is the ending";
  f.Play(2, "G");
  EXPECT_EQ(f.model.PickAfterClear(), -1) << "after a bonus stage, the save's next new stage";
}

TEST(GameModel, APauseHoldsOnlyAnAttemptBeingPlayedAndGivesBackItsStatus) {
  Fixture f;
  EXPECT_FALSE(f.model.Pause()) << "no stage placed yet";
  f.Play(0, "L");
  EXPECT_TRUE(f.model.Pause());
  // A second pause is refused and must not replace the remembered status, or Resume would give
  // back Pause instead of Playing.
  EXPECT_FALSE(f.model.Pause());
  EXPECT_EQ(f.model.status(), StatusEnum::Pause);
  EXPECT_TRUE(f.model.Resume());
  EXPECT_EQ(f.model.status(), StatusEnum::Playing);
  EXPECT_FALSE(f.model.Resume());
  f.model.Goal();
  EXPECT_FALSE(f.model.Pause()) << "an ended attempt is not held";
}

}  // namespace
