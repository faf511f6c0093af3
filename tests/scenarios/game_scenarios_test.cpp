// Whole-program runs of the game scene driven by replays: every shipped stage cleared in order with the
// progress in the save file, a failed attempt that stores nothing and replays the same stage, and progress
// that survives a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "scenarios/shipped_config.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;
using testing_support::Centre;
using testing_support::FindUi;
using testing_support::Hop;
using testing_support::ReadJsonLines;
using testing_support::RunWithTrace;
using testing_support::Tap;
using testing_support::TempFolder;
using testing_support::WriteLines;

// The replays are made for a 180 x 320 window (the reference aspect; small, so runs are quick):
// tools/make_replays.py writes clear_all_stages.jsonl.
const std::string kWindow = "--window 180x320 --scene GameScene ";

// The main stages, which the chained replay plays in a row; past the last is the ending, never a bonus stage.
const int kStages = scenarios::MainStageCount();
const int kLifeLimit = scenarios::LifeLimit();
// Launches a full life pays for: one is allowed while any life is left.
const int kLaunches = scenarios::LaunchesPerLife();

// The stored record: prefs.json maps "GamePrefs" to the record's JSON text.
json SavedRecord(const TempFolder& dir) {
  std::ifstream in((dir / "data") + "/prefs.json");
  if (!in) return json::object();
  json prefs = json::parse(in);
  return prefs.contains("GamePrefs") ? json::parse(prefs["GamePrefs"].get<std::string>()) : json::object();
}

int SavedInt(const json& record, const std::string& name) {
  if (!record.contains("intValues")) return -1;
  const json& ints = record["intValues"];
  const json& keys = ints["keys"];
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == name) return ints["values"][i];
  return -1;
}

int LastFrame(const std::string& replay) {
  std::ifstream in(replay);
  int last = 0;
  for (std::string line; std::getline(in, line);)
    last = std::max(last, json::parse(line)["frame"].get<int>());
  return last;
}

TEST(GameScenarios, EveryStageIsClearedInOrderAndTheProgressIsSaved) {
  TempFolder dir;
  const std::string replay = std::string(VELMORA_TEST_DIR) + "/scenarios/clear_all_stages.jsonl";
  std::vector<json> trace = RunWithTrace(dir, kWindow + "--replay " + replay, LastFrame(replay) + 200);
  ASSERT_FALSE(trace.empty());

  // Stages are placed in order, and each attempt ends as a clear before the next stage comes.
  std::vector<int> placed;
  std::map<int, int> applesAtClear;
  for (size_t i = 0; i < trace.size(); ++i) {
    const json& line = trace[i];
    if (!line.contains("stage")) continue;
    int stage = line["stage"];
    if (placed.empty() || placed.back() != stage) placed.push_back(stage);
    bool cleared = line["status"] == "Goal" && line["rabbit"]["status"] != "Fall" && line["life"] > 0;
    if (cleared && !applesAtClear.count(stage)) applesAtClear[stage] = line["apple"];
  }
  std::vector<int> inOrder;
  for (int n = 0; n < kStages; ++n) inOrder.push_back(n);
  EXPECT_EQ(placed, inOrder);
  ASSERT_EQ(applesAtClear.size(), static_cast<size_t>(kStages)) << "every stage reaches its finish";

  int apples = 0;
  for (auto& [stage, n] : applesAtClear) apples += n;
  json record = SavedRecord(dir);
  EXPECT_EQ(SavedInt(record, "last_clear_stage"), kStages);
  EXPECT_EQ(SavedInt(record, "total_apple_num"), apples);

  // A restart of the program reads the progress back: the last stage is placed again.
  std::vector<json> again = RunWithTrace(dir, kWindow, 5);
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(again.back()["stage"], kStages - 1);
}

// Small hops straight up, as many as a full life pays for, spend all of it (no apples on the way).
void WriteHops(const std::string& file, int retryFrame) {
  std::ofstream out(file);
  for (int hop = 0; hop < kLaunches; ++hop) WriteLines(out, Hop(40 + hop * 120, 90, 100, 40));
  // The result popup's only visible button: "Retry".
  WriteLines(out, Tap(retryFrame, {90, 265}));
}

TEST(GameScenarios, SpendingAllLifeFailsStoresNothingAndRetriesTheSameStage) {
  TempFolder dir;
  const int retry = 40 + kLaunches * 120 + 60;
  WriteHops(dir / "hops.jsonl", retry);
  std::vector<json> trace = RunWithTrace(dir, kWindow + "--replay " + (dir / "hops.jsonl"), retry + 120);
  ASSERT_EQ(trace.size(), static_cast<size_t>(retry + 120));

  // The landing with no life left opens the failure result.
  int failed = -1;
  for (const json& line : trace)
    if (line["status"] == "Goal" && failed < 0) failed = line["frame"];
  ASSERT_GT(failed, 0) << "the attempt must end";
  const json& atFailure = trace[static_cast<size_t>(failed)];
  EXPECT_EQ(atFailure["life"], 0);
  EXPECT_EQ(atFailure["rabbit"]["status"], "Land");
  bool popupShown = false;
  for (size_t i = static_cast<size_t>(failed); i < static_cast<size_t>(retry); ++i)
    for (const json& name : trace[i]["popups"]) popupShown |= name == "ResultPopup";
  EXPECT_TRUE(popupShown);
  std::set<std::string> buttons;
  for (const json& ui : trace[static_cast<size_t>(retry - 1)]["ui"])
    buttons.insert(ui["name"].get<std::string>());
  EXPECT_TRUE(buttons.count("ContinueButton"));
  EXPECT_FALSE(buttons.count("NextButton"));

  // Nothing was stored, and "Retry" places the same stage with full life.
  json record = SavedRecord(dir);
  EXPECT_EQ(SavedInt(record, "last_clear_stage"), -1);
  const json& end = trace.back();
  EXPECT_EQ(end["stage"], 0);
  EXPECT_EQ(end["status"], "Playing");
  EXPECT_EQ(end["life"], kLifeLimit);
  EXPECT_TRUE(end["popups"].empty());
}

}  // namespace

namespace {

TEST(GameScenarios, TheStageIsPlayableBeforeTheAnalyticsStartUpEnds) {
  TempFolder dir;
  std::vector<json> trace = RunWithTrace(dir, kWindow, 60);
  ASSERT_EQ(trace.size(), 60u);
  int logged = -1;
  for (const json& line : trace)
    for (const json& text : line["log"])
      if (text == "AppEvent:True" && logged < 0) logged = line["frame"];
  ASSERT_GT(logged, 0) << "the app-event start answers after some frames of play";
  for (int f = 0; f < logged; ++f) EXPECT_EQ(trace[static_cast<size_t>(f)]["status"], "Playing") << f;
  bool progression = false;
  for (const json& text : trace[static_cast<size_t>(logged)]["log"])
    progression |= text == "Progression:True";
  EXPECT_TRUE(progression);

  std::vector<json> progress = ReadJsonLines((dir / "data") + "/analytics/progression.jsonl");
  std::vector<json> events = ReadJsonLines((dir / "data") + "/analytics/app-events.jsonl");
  auto has = [](const std::vector<json>& lines, const json& wanted) {
    for (json line : lines) {
      line.erase("frame");
      if (line == wanted) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(progress, json{{"call", "DesignEvent"}, {"name", "GameSessionEvent:state:Start"}}));
  EXPECT_TRUE(
      has(progress,
          json{{"call", "ProgressionEvent"}, {"levels", {"NonArea", "Stage001"}}, {"status", "Start"}}));
  EXPECT_TRUE(has(events, json{{"call", "LogEvent"},
                               {"count", 1.0},
                               {"name", "game_session_event"},
                               {"parameters", {{"state", "Start"}}}}));
  EXPECT_TRUE(has(events, json{{"call", "LogEvent"},
                               {"count", 1.0},
                               {"name", "game_stage_start"},
                               {"parameters", {{"stage", "001"}}}}));
}

}  // namespace

namespace {

json DebugButtonRect(const std::vector<json>& trace) { return FindUi(trace.back(), "DebugButton")["rect"]; }

TEST(GameScenarios, ASimulatedNotchPushesTheHudBelowIt) {
  // In a development build the HUD carries the debug button, which the trace lists.
#ifndef VELMORA_DEVELOPMENT_BUILD
  GTEST_SKIP() << "needs a development build (the HUD's debug button marks where the HUD is)";
#endif
  TempFolder dir;
  json plain = DebugButtonRect(RunWithTrace(dir, "--scene GameScene", 5));
  json notched = DebugButtonRect(RunWithTrace(dir, "--scene GameScene --safe-area 0,60,540,870", 5));
  ASSERT_TRUE(plain.is_array() && notched.is_array()) << "the debug button is in the HUD";
  EXPECT_NEAR(notched[1].get<double>() - plain[1].get<double>(), 60, 0.5);
  EXPECT_GE(notched[1].get<double>(), 60);
}

}  // namespace

namespace {

// Presses on the rect of the UI element `name` in `line`.
json UiRect(const json& line, const std::string& name) { return FindUi(line, name)["rect"]; }

TEST(GameScenarios, TheDebugPopupOfADevelopmentBuildPlacesTheStageSubmitted) {
#ifndef VELMORA_DEVELOPMENT_BUILD
  GTEST_SKIP() << "needs a development build: only it has the debug button";
#endif
  TempFolder dir;
  json button = UiRect(RunWithTrace(dir, "--scene GameScene", 5).back(), "DebugButton");
  ASSERT_TRUE(button.is_array());
  {
    std::ofstream out(dir / "open.jsonl");
    WriteLines(out, Tap(20, Centre(button)));
  }
  std::vector<json> opened = RunWithTrace(dir, "--scene GameScene --replay " + (dir / "open.jsonl"), 60);
  json field = UiRect(opened.back(), "Field"), submit = UiRect(opened.back(), "Submit");
  ASSERT_TRUE(field.is_array() && submit.is_array()) << "the popup's first row is the stage row";
  {
    std::ofstream out(dir / "stage.jsonl");
    WriteLines(out, Tap(20, Centre(button)));
    WriteLines(out, Tap(60, Centre(field)));
    for (int i = 0; i < 4; ++i)
      out << json{{"frame", 64 + i}, {"event", "key"}, {"key", "backspace"}}.dump() << "\n";
    out << json{{"frame", 70}, {"event", "text"}, {"text", "2"}}.dump() << "\n";
    WriteLines(out, Tap(80, Centre(submit)));
  }
  std::vector<json> run = RunWithTrace(dir, "--scene GameScene --replay " + (dir / "stage.jsonl"), 120);
  ASSERT_EQ(run.size(), 120u);
  EXPECT_EQ(run[79]["stage"], 0);
  EXPECT_EQ(run.back()["stage"], 2) << "the submitted stage is placed";
  EXPECT_EQ(run.back()["status"], "Playing");
}

}  // namespace

namespace {

// --stage (what a page that reloads itself mid-stage passes) places that stage, whatever is saved, and leaves
// the saved progress alone: the next run without it places the saved stage again. A number past the last
// stage places the last one.
TEST(GameScenarios, TheStageOptionPlacesThatStageInsteadOfTheSavedOne) {
  for (const auto& [option, placed] :
       {std::pair{"--stage 2", 2}, {"--stage 999", scenarios::StageCount() - 1}}) {
    TempFolder dir;
    std::vector<json> trace = RunWithTrace(dir, kWindow + option, 5);
    ASSERT_FALSE(trace.empty()) << option;
    EXPECT_EQ(trace.back()["stage"], placed) << option;
    std::vector<json> again = RunWithTrace(dir, kWindow, 5);
    ASSERT_FALSE(again.empty()) << option;
    EXPECT_EQ(again.back()["stage"], 0) << option << ": the saved progress is untouched";
  }
}

}  // namespace
