// The opening look at every shipped stage, judged from the program's trace: while it runs, the views it shows
// hold the rabbit's start, every apple, the finish tape and the goal, each view inside the stage's limits; it
// lasts at most three and a half seconds and gives the start view back exactly. A press (a button's too) ends
// it in the frame it is made, and a retry of the stage is not shown it again.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/save_at.h"
#include "scenarios/shipped_config.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;
using scenarios::WriteSaveAt;
using testing_support::RunWithTrace;
using testing_support::TempFolder;

// Runs the whole program on written input and reads back one JSON line per frame, judging the
// camera and the preview flag in it. The stage test takes the points to look for and the limits
// from the stage's own asset, so it follows the shipped stage list by itself. The press test
// builds on repeatable runs: a first run finds the pause button, a second repeats it with a tap
// there and finds the retry button, and a third repeats both taps.
constexpr int kWidth = 180, kHeight = 320;
// The window must match kWidth and kHeight, because the checks work out a view's width from those
// two while the program is given this size.
const std::string kGame = "--window 180x320 --scene GameScene ";

// The path is relative to assets and has no extension, as the configuration lists it. With
// exceptions off, text that does not parse gives a discarded value instead of a throw.
json ReadAsset(const std::string& path) {
  std::ifstream in(std::string(VELMORA_TEST_DIR) + "/../assets/" + path + ".json");
  return json::parse(in, nullptr, false);
}

struct Sight {
  std::string what;
  double x, y;
};

// What the look must show, from the stage's data: the rabbit, the apples, the tape and the goal.
std::vector<Sight> SightsOf(const json& stage) {
  std::vector<Sight> out;
  // Positions are taken as stored, with no parent offset added, so they compare with the camera
  // only while Items and Finish stand at the origin.
  for (const json& child : stage["children"]) {
    if (child["name"] == "Rabbit") out.push_back({"the rabbit", child["position"][0], child["position"][1]});
    if (child["name"] == "Items")
      for (const json& item : child["children"])
        out.push_back({item["name"].get<std::string>(), item["position"][0], item["position"][1]});
    if (child["name"] == "Finish")
      for (const json& mark : child["children"])
        out.push_back({mark["name"].get<std::string>(), mark["position"][0], mark["position"][1]});
  }
  return out;
}

bool Shows(const json& camera, double x, double y) {
  // The camera's size is half the view's height, and the width follows from the window: a size of
  // 8 gives a half width of 8 * 180 / 320 = 4.5.
  const double halfH = camera["size"], halfW = halfH * kWidth / kHeight;
  return std::abs(x - camera["x"].get<double>()) <= halfW && std::abs(y - camera["y"].get<double>()) <= halfH;
}

std::vector<json> Play(const TempFolder& dir, const std::string& replay, int frames,
                       const std::string& more = "") {
  // The unnamed stream closes at the end of this statement, so the replay is complete on disk
  // before the program opens it. An empty replay means a run without input.
  std::ofstream(dir / "replay.jsonl") << replay;
  return RunWithTrace(dir, kGame + "--replay " + (dir / "replay.jsonl") + more, frames);
}

TEST(OpeningLook, ShowsTheStartTheApplesAndTheFinishOfEveryStageWithinItsLimits) {
  const json config = scenarios::ShippedConfig();
  for (int n = 0; n < scenarios::StageCount(); ++n) {
    const std::string path = config["_stageDatas"][n];
    SCOPED_TRACE(path);
    const json stage = ReadAsset(path);
    json data;
    for (const json& c : stage["components"])
      if (c["type"] == "StageData") data = c;
    // A new folder per stage keeps the save of one run from deciding where the next one starts.
    TempFolder dir;
    // A bonus stage, which no save names, is placed as the stage select places it.
    const bool bonus = n >= scenarios::MainStageCount();
    // The number of stages cleared is also the zero-based index of the next one, so a save of 4
    // opens stage index 4.
    WriteSaveAt(dir, bonus ? scenarios::MainStageCount() : n);
    // The look may take 210 frames at most, so 260 leave room to see the view that follows it.
    std::vector<json> trace = Play(dir, "", 260, bonus ? " --stage " + std::to_string(n) : "");
    ASSERT_EQ(trace.size(), 260u);

    std::vector<Sight> sights = SightsOf(stage);
    std::vector<bool> shown(sights.size(), false);
    int looking = 0, last = -1;
    for (size_t i = 0; i < trace.size(); ++i) {
      if (!trace[i].value("preview", false)) continue;
      ++looking;
      last = static_cast<int>(i);
      const json& cam = trace[i]["camera"];
      // A sight counts once a single view has held it; the sights need not be in view together.
      for (size_t s = 0; s < sights.size(); ++s) shown[s] = shown[s] || Shows(cam, sights[s].x, sights[s].y);
      const double halfH = cam["size"], halfW = halfH * kWidth / kHeight;
      const double x = cam["x"], y = cam["y"];
      EXPECT_GE(x - halfW, data["limitLeft"].get<double>() - 1e-3) << "frame " << i;
      EXPECT_LE(x + halfW, data["limitRight"].get<double>() + 1e-3) << "frame " << i;
      if (halfH > trace[0]["camera"]["size"].get<double>() + 1e-3) {  // the start view may stand outside them
        // Only views more than 0.001 larger than frame 0's get here: with a start size of 5, a
        // frame at 5.0005 is skipped and one at 5.002 is checked.
        EXPECT_GE(y - halfH, data["limitDown"].get<double>() - 1e-3) << "frame " << i;
        EXPECT_LE(y + halfH, data["limitUp"].get<double>() + 1e-3) << "frame " << i;
      }
    }
    // Without a look, last would stay -1 and the comparison below would set frame 0 against itself
    // and pass.
    ASSERT_GT(looking, 0) << "no opening look";
    EXPECT_LE(looking, 3.5 * 60) << "the look lasts at most 3.5 s";
    for (size_t s = 0; s < sights.size(); ++s) EXPECT_TRUE(shown[s]) << sights[s].what << " is never in view";
    const json &before = trace[0]["camera"], &after = trace[static_cast<size_t>(last) + 1]["camera"];
    EXPECT_NEAR(after["size"].get<double>(), before["size"].get<double>(), 1e-4) << "the start view again";
    EXPECT_NEAR(after["x"].get<double>(), before["x"].get<double>(), 1e-4);
    EXPECT_NEAR(after["y"].get<double>(), before["y"].get<double>(), 1e-4);
  }
}

TEST(OpeningLook, APressEndsItInTheFrameItIsMadeAndARetryIsNotShownIt) {
  TempFolder dir;
  WriteSaveAt(dir, 0);
  // The 90 frames are numbered 0 to 89, so a tap at frame 90 falls just after what this run has
  // shown.
  std::vector<json> first = Play(dir, "", 90);
  ASSERT_TRUE(first.back().value("preview", false)) << "the look is under way at frame 89";
  json pause;
  for (const json& ui : first.back()["ui"])
    if (ui["name"] == "PauseButton") pause = ui;
  ASSERT_TRUE(pause.is_object());
  // A rect holds left, top, width and height, so [150, 10, 20, 20] has its middle at 160, 20.
  const double px = pause["rect"][0].get<double>() + pause["rect"][2].get<double>() / 2;
  const double py = pause["rect"][1].get<double>() + pause["rect"][3].get<double>() / 2;
  // The release comes two frames after the press. Both lines end in a newline, so the texts of
  // several taps can be joined into one replay.
  auto tap = [](int frame, double x, double y) {
    return json{{"frame", frame}, {"event", "down"}, {"x", x}, {"y", y}}.dump() + "\n" +
           json{{"frame", frame + 2}, {"event", "up"}, {"x", x}, {"y", y}}.dump() + "\n";
  };
  std::vector<json> paused = Play(dir, tap(90, px, py), 130);
  EXPECT_FALSE(paused[90].value("preview", false)) << "a press on the pause button ends the look";
  // The size must be back in the same frame as the press, which rules out easing back to the start
  // view.
  EXPECT_NEAR(paused[90]["camera"]["size"].get<double>(), first[0]["camera"]["size"].get<double>(), 1e-4);

  json retry;
  for (const json& ui : paused.back()["ui"])
    if (ui["name"] == "RetryButton") retry = ui;
  ASSERT_TRUE(retry.is_object()) << "the pause menu offers a retry";
  const double rx = retry["rect"][0].get<double>() + retry["rect"][2].get<double>() / 2;
  const double ry = retry["rect"][1].get<double>() + retry["rect"][3].get<double>() / 2;
  // The first tap is repeated unchanged, so the pause menu stands at frame 130 where the run
  // before left it.
  std::vector<json> again = Play(dir, tap(90, px, py) + tap(130, rx, ry), 400);
  int placed = -1;
  // Playing alone is not enough: the popup list must be empty too, so the search passes over a
  // menu that is still closing.
  for (size_t i = 131; i < again.size() && placed < 0; ++i)
    if (again[i]["status"] == "Playing" && again[i]["popups"].empty()) placed = static_cast<int>(i);
  // A placed of -1 would turn into a huge index in the loop below, which would then check nothing.
  ASSERT_GT(placed, 0) << "the retry places the stage again";
  for (size_t i = static_cast<size_t>(placed); i < again.size(); ++i)
    ASSERT_FALSE(again[i].value("preview", false)) << "frame " << i << ": a retry is shown the look again";
}

}  // namespace
