// The failure result's "Show me", played through the whole program as a player gets to it: a stage failed
// twice (hops straight up until no life is left), Retry between, then "Show me". The demonstration flies the
// stage's hint route on a stage of its own and lands where the route does, at any window size; while it
// plays nothing of the attempt moves (the player's rabbit, life, apples, status), nothing is saved or sent,
// and once it ends the failure result is back with its Retry.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/save_at.h"
#include "scenarios/shipped_config.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;
using testing_support::Centre;
using testing_support::FindUi;
using testing_support::Hop;
using testing_support::RunWithTrace;
using testing_support::Tap;
using testing_support::TempFolder;

struct Window {
  int width, height;
  std::string Option() const { return "--window " + std::to_string(width) + "x" + std::to_string(height); }
  // Drag units a pixel is worth: the canvas scales by the mean of its width and height ratios to the view's
  // 1080 x 1920 reference; the view is at most 9:16 wide.
  double UnitsPerPixel() const {
    const double viewWidth = std::min<double>(width, height * 9.0 / 16.0);
    return 1 / std::sqrt(viewWidth / 1080.0 * height / 1920.0);
  }
};

const json& Hints() {
  static const json hints = [] {
    std::ifstream in(std::string(VELMORA_TEST_DIR) + "/../assets/Hints/Routes.json");
    return json::parse(in, nullptr, false);
  }();
  return hints;
}

json HintOf(int stage) {
  const std::string path = scenarios::ShippedConfig()["_stageDatas"][static_cast<size_t>(stage)];
  for (const json& r : Hints()["routes"])
    if (r["stage"] == path) return r;
  return nullptr;
}

// Every file of a data folder, with what differs between two runs of the same replay (the UTC time of an
// event, the random session id) blanked.
std::map<std::string, std::string> FilesIn(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      static const std::regex runOwn(R"re("(time|session)":"[^"]*")re");
      files[std::filesystem::relative(entry.path(), folder).string()] =
          std::regex_replace(bytes.str(), runOwn, "\"$1\":\"\"");
    }
  return files;
}

// A stage failed twice, and "Show me" pressed on the second failure's result.
struct ShowMe {
  std::vector<json> events;
  int pressed = -1;  // the frame "Show me" is let go
  int frames = 0;    // enough for the demonstration to play out and the result to come back
};

class Scenario {
 public:
  Scenario(int stage, Window window) : _stage(stage), _window(window) {}

  std::vector<json> Run(const std::vector<json>& events, int frames, TempFolder& dir) const {
    scenarios::WriteSaveAt(dir, _stage);
    {
      std::ofstream out(dir / "replay.jsonl");
      testing_support::WriteLines(out, events);
    }
    return RunWithTrace(
        dir, _window.Option() + " --share-analytics --scene GameScene --replay " + (dir / "replay.jsonl"),
        frames);
  }

  // Hops straight up from the middle of the view until no life is left, from `frame` on.
  std::vector<json> SpendLife(int frame) const {
    std::vector<json> events;
    const double x = _window.width / 2.0, y = _window.height * 0.3, pull = 240 / _window.UnitsPerPixel();
    for (int hop = 0; hop < scenarios::LaunchesPerLife(); ++hop) {
      auto one = Hop(frame + hop * 120, x, y, pull);
      events.insert(events.end(), one.begin(), one.end());
    }
    return events;
  }
  static int AfterHops(int frame) { return frame + scenarios::LaunchesPerLife() * 120 + 60; }

  ShowMe Prepare() {
    ShowMe s;
    s.events = SpendLife(40);
    const int retry = AfterHops(40);
    TempFolder first;
    std::vector<json> trace = Run(s.events, retry + 1, first);
    EXPECT_EQ(trace.size(), static_cast<size_t>(retry + 1));
    if (trace.size() <= static_cast<size_t>(retry)) return s;
    EXPECT_TRUE(FindUi(trace[static_cast<size_t>(retry)], "HintButton").is_null())
        << "one failure offers no hint yet";
    const json retryButton = FindUi(trace[static_cast<size_t>(retry)], "ContinueButton");
    EXPECT_FALSE(retryButton.is_null()) << "the first failure's result has Retry";
    if (retryButton.is_null()) return s;
    for (const json& e : Tap(retry, Centre(retryButton["rect"]))) s.events.push_back(e);
    auto again = SpendLife(retry + 60);
    s.events.insert(s.events.end(), again.begin(), again.end());
    const int offer = AfterHops(retry + 60);
    TempFolder second;
    trace = Run(s.events, offer + 1, second);
    if (trace.size() <= static_cast<size_t>(offer)) return s;
    const json hint = FindUi(trace[static_cast<size_t>(offer)], "HintButton");
    EXPECT_FALSE(hint.is_null()) << "the second failure's result offers the hint";
    EXPECT_FALSE(FindUi(trace[static_cast<size_t>(offer)], "ContinueButton").is_null()) << "beside Retry";
    if (hint.is_null()) return s;
    for (const json& e : Tap(offer, Centre(hint["rect"]))) s.events.push_back(e);
    s.pressed = offer + 2;
    const json route = HintOf(_stage);
    s.frames = s.pressed + route["pulls"].back()["release"].get<int>() + 300;
    return s;
  }

  int _stage;
  Window _window;
};

bool Shows(const json& line, const char* popup) {
  for (const json& name : line["popups"])
    if (name == popup) return true;
  return false;
}

TEST(HintDemo, ChangesNothingOfTheAttemptAndReturnsToTheFailureResult) {
  Scenario scenario(0, {540, 960});
  ShowMe s = scenario.Prepare();
  ASSERT_GT(s.pressed, 0);

  // The data folder as "Show me" is pressed, and after the whole demonstration.
  TempFolder before, after;
  scenario.Run(s.events, s.pressed + 1, before);
  std::vector<json> trace = scenario.Run(s.events, s.frames, after);
  ASSERT_EQ(trace.size(), static_cast<size_t>(s.frames));
  const json& atPress = trace[static_cast<size_t>(s.pressed)];

  int demoFrames = 0, back = -1;
  size_t launches = 0;
  bool tape = false;
  for (size_t i = static_cast<size_t>(s.pressed); i < trace.size(); ++i) {
    const json& line = trace[i];
    for (const char* same : {"rabbit", "life", "apple", "status", "stage"})
      ASSERT_EQ(line[same], atPress[same])
          << same << " changed at frame " << i << " during the demonstration";
    if (line.contains("hint")) {
      ++demoFrames;
      launches = std::max(launches, line["hint"]["launches"].get<size_t>());
      tape = tape || line["hint"]["tape"].get<bool>();
    }
    if (demoFrames > 0 && !Shows(line, "HintDemoPopup") && back < 0 && Shows(line, "ResultPopup"))
      back = static_cast<int>(i);
  }
  EXPECT_GT(demoFrames, 60);
  EXPECT_EQ(launches, HintOf(0)["pulls"].size()) << "every pull of the route is played";
  EXPECT_TRUE(tape) << "the demonstration reaches the finish tape";
  ASSERT_GT(back, 0) << "the failure result comes back";
  const json& last = trace.back();
  EXPECT_FALSE(FindUi(last, "ContinueButton").is_null()) << "with its Retry";
  EXPECT_FALSE(FindUi(last, "HintButton").is_null()) << "and the hint, to watch again";
  EXPECT_FALSE(last.contains("hint"));

  EXPECT_EQ(FilesIn(after / "data"), FilesIn(before / "data"))
      << "the save and the play data's outbox must be as they were when Show me was pressed";
}

TEST(HintDemo, SkippedWithEscapeItReturnsToTheFailureResultAtOnce) {
  Scenario scenario(0, {540, 960});
  ShowMe s = scenario.Prepare();
  ASSERT_GT(s.pressed, 0);
  const int escape = s.pressed + 60;
  s.events.push_back({{"frame", escape}, {"event", "key"}, {"key", "escape"}});
  TempFolder dir;
  std::vector<json> trace = scenario.Run(s.events, escape + 60, dir);
  ASSERT_EQ(trace.size(), static_cast<size_t>(escape + 60));
  EXPECT_TRUE(trace[static_cast<size_t>(escape - 1)].contains("hint")) << "the demonstration was playing";
  const json& last = trace.back();
  EXPECT_FALSE(last.contains("hint"));
  EXPECT_FALSE(Shows(last, "HintDemoPopup"));
  EXPECT_FALSE(FindUi(last, "ContinueButton").is_null()) << "Retry is back";
  EXPECT_NE(last["status"], "Pause") << "Escape skips the demonstration; it does not pause the game";
}

// Where the demonstration's rabbit first stands again after each launch (on a moving platform it rides on
// from there), and whether its last launch reaches the tape.
struct Played {
  std::vector<std::pair<double, double>> rests;
  bool tape = false;
};

Played PlayedOut(const std::vector<json>& trace, size_t pulls) {
  Played p;
  p.rests.assign(pulls, {NAN, NAN});
  for (const json& line : trace) {
    if (!line.contains("hint")) continue;
    const json& h = line["hint"];
    const size_t k = h["launches"].get<size_t>();
    if (k >= 1 && k <= pulls && h["status"] == "Land" && std::isnan(p.rests[k - 1].first))
      p.rests[k - 1] = {h["x"], h["y"]};
    p.tape = p.tape || h["tape"].get<bool>();
  }
  return p;
}

class HintLanding : public testing::TestWithParam<std::tuple<int, Window>> {};

TEST_P(HintLanding, TheDemonstrationLandsWhereTheRouteDoes) {
  const auto [stage, window] = GetParam();
  const json route = HintOf(stage);
  ASSERT_TRUE(route.is_object()) << "stage " << stage + 1 << " has no hint";
  Scenario scenario(stage, window);
  ShowMe s = scenario.Prepare();
  ASSERT_GT(s.pressed, 0);
  TempFolder dir;
  const Played played = PlayedOut(scenario.Run(s.events, s.frames, dir), route["pulls"].size());
  const json& landings = route["landings"];
  // Each rest before the last launch; the last launch ends at the finish tape.
  for (size_t k = 0; k + 1 < landings.size(); ++k) {
    EXPECT_NEAR(played.rests[k].first, landings[k][0].get<double>(), 0.05) << "launch " << k + 1;
    EXPECT_NEAR(played.rests[k].second, landings[k][1].get<double>(), 0.05) << "launch " << k + 1;
  }
  EXPECT_TRUE(played.tape) << "the last launch reaches the finish tape";
}

// The first stage, one with springs and gates, one with a moving platform too; a phone and a landscape
// window.
INSTANTIATE_TEST_SUITE_P(Stages, HintLanding,
                         testing::Combine(testing::Values(0, 21, 43),
                                          testing::Values(Window{540, 960}, Window{1280, 720})),
                         [](const testing::TestParamInfo<std::tuple<int, Window>>& info) {
                           const Window& window = std::get<1>(info.param);
                           return "Stage" + std::to_string(std::get<0>(info.param) + 1) + "_" +
                                  std::to_string(window.width) + "x" + std::to_string(window.height);
                         });

}  // namespace
