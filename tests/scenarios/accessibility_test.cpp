// Whole-program runs with the accessibility choices saved: reduced motion leaves out the look along a new
// stage, the left-handed layout puts the HUD's controls on the other side, and every control the player can
// press is at least 48 CSS pixels each way on a 390-pixel-wide phone.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;
using testing_support::RunWithTrace;
using testing_support::TempFolder;

// A saved record holding only these whole-number values, as the game writes its preferences.
void SavePrefs(const TempFolder& dir, const std::vector<std::pair<std::string, int>>& ints) {
  std::filesystem::create_directories(dir / "data");
  json keys = json::array(), values = json::array();
  for (const auto& [k, v] : ints) keys.push_back(k), values.push_back(v);
  const json empty = {{"keys", json::array()}, {"values", json::array()}};
  const json record = {{"intValues", {{"keys", keys}, {"values", values}}},
                       {"floatValues", empty},
                       {"boolValues", empty},
                       {"stringValues", empty}};
  std::ofstream((dir / "data") + "/prefs.json") << json{{"GamePrefs", record.dump()}}.dump();
}

json Control(const json& line, const std::string& name) {
  for (const json& ui : line["ui"])
    if (ui["name"] == name) return ui;
  return nullptr;
}

double CentreX(const json& ui) { return ui["rect"][0].get<double>() + ui["rect"][2].get<double>() / 2; }

bool AnyPreview(const std::vector<json>& trace) {
  for (const json& line : trace)
    if (line.value("preview", false)) return true;
  return false;
}

TEST(Accessibility, ReducedMotionLeavesOutTheLookAlongANewStage) {
  TempFolder usual, reduced;
  SavePrefs(reduced, {{"reduced_motion", 1}});
  EXPECT_TRUE(AnyPreview(RunWithTrace(usual, "--scene GameScene", 240))) << "a new stage is shown first";
  std::vector<json> trace = RunWithTrace(reduced, "--scene GameScene", 240);
  ASSERT_FALSE(trace.empty());
  EXPECT_FALSE(AnyPreview(trace));
  EXPECT_EQ(trace.back()["status"], "Playing");
}

TEST(Accessibility, TheLeftHandedLayoutMirrorsTheHud) {
  TempFolder right, left;
  SavePrefs(left, {{"left_handed", 1}});
  const json usual = RunWithTrace(right, "--scene GameScene", 5).back();
  const json mirrored = RunWithTrace(left, "--scene GameScene", 5).back();
  const json pause = Control(usual, "PauseButton"), moved = Control(mirrored, "PauseButton");
  ASSERT_TRUE(pause.is_object() && moved.is_object());
  EXPECT_LT(CentreX(pause), 270) << "top left for the right hand";
  EXPECT_NEAR(CentreX(moved), 540 - CentreX(pause), 1.0) << "the same place from the right edge";
  EXPECT_EQ(moved["rect"][1], pause["rect"][1]);
  EXPECT_EQ(moved["rect"][2], pause["rect"][2]);
}

TEST(Accessibility, EveryControlIsAtLeast48CssPixelsOnA390PixelPhone) {
  // A 390 x 844 phone: its CSS pixels are the window's pixels. The title, its settings and stage select,
  // then the game's HUD and its pause menu.
  const std::string window = "--window 390x844 ";
  struct Screen {
    const char* what;
    std::string options;
    std::vector<std::pair<int, std::string>> taps;  // frame, control to press
    int frames;
  };
  const Screen screens[] = {
      {"title", window, {}, 100},
      {"settings", window, {{100, "SettingsButton"}}, 160},
      {"stage select", window, {{100, "StagesButton"}}, 160},
      {"game", window + "--scene GameScene", {}, 60},
      {"pause menu", window + "--scene GameScene", {{60, "PauseButton"}}, 120},
  };
  for (const Screen& s : screens) {
    TempFolder dir;
    std::ofstream replay(dir / "taps.jsonl");
    if (!s.taps.empty()) {
      // Where each control is comes from a run up to its press.
      const json before = RunWithTrace(dir, s.options, s.taps[0].first).back();
      const json control = Control(before, s.taps[0].second);
      ASSERT_TRUE(control.is_object()) << s.what << ": " << s.taps[0].second;
      const double x = CentreX(control),
                   y = control["rect"][1].get<double>() + control["rect"][3].get<double>() / 2;
      replay << json{{"frame", s.taps[0].first}, {"event", "down"}, {"x", x}, {"y", y}}.dump() << "\n"
             << json{{"frame", s.taps[0].first + 2}, {"event", "up"}, {"x", x}, {"y", y}}.dump() << "\n";
    }
    replay.close();
    const json last = RunWithTrace(dir, s.options + " --replay " + (dir / "taps.jsonl"), s.frames).back();
    ASSERT_GT(last["ui"].size(), 0u) << s.what;
    for (const json& ui : last["ui"]) {
      if (!ui["interactable"].get<bool>()) continue;
      const json& r = ui["rect"];
      EXPECT_GE(r[2].get<double>(), 48.0) << s.what << ": " << ui["name"] << " " << r;
      EXPECT_GE(r[3].get<double>(), 48.0) << s.what << ": " << ui["name"] << " " << r;
    }
  }
}

}  // namespace
