// Every stage the configuration lists is proven clearable and its stars within reach: its stored routes
// (tests/scenarios/stage_routes.json, written by tools/make_replays.py) are replayed through the whole
// program, starting in that stage from a save that names it (a bonus stage, which no save names, is placed
// directly over a save that has cleared every main stage). The par route must clear it within the life
// budget in exactly the stage's par launches, and on the first stages it passes an apple, so a first clear
// earns a star; the three-star route clears it having eaten every apple. Every pull of both routes, held
// still before it is let go as a player studies the aim, shows the whole rabbit and the place where that
// flight first touches the ground, a wall or a ceiling, in a 9:16 and a 9:21 view. The game's shipped hint
// for each stage is its par route. A stage changed so that a route no longer does fails here under its own
// name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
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

json ReadJson(const std::string& file) {
  std::ifstream in(file);
  if (!in) return nullptr;
  return json::parse(in, nullptr, false);
}

std::string Assets() { return std::string(VELMORA_TEST_DIR) + "/../assets/"; }

const json& Routes() {
  static const json routes = ReadJson(std::string(VELMORA_TEST_DIR) + "/scenarios/stage_routes.json");
  return routes;
}

std::vector<std::string> StagePaths() {
  json config = ReadJson(Assets() + "Config/SettingConfig.json");
  std::vector<std::string> paths;
  if (config.is_object() && config["_stageDatas"].is_array())
    for (const json& p : config["_stageDatas"]) paths.push_back(p.get<std::string>());
  return paths;
}

// The next stage the program saved, or -1 without a saved record.
int SavedNextStage(const TempFolder& dir) {
  json prefs = ReadJson((dir / "data") + "/prefs.json");
  if (!prefs.is_object() || !prefs.contains("GamePrefs")) return -1;
  json record = json::parse(prefs["GamePrefs"].get<std::string>());
  const json& ints = record["intValues"];
  for (size_t i = 0; i < ints["keys"].size(); ++i)
    if (ints["keys"][i] == "last_clear_stage") return ints["values"][i];
  return -1;
}

struct Window {
  int width, height;
  std::string Option() const { return "--window " + std::to_string(width) + "x" + std::to_string(height); }
  // Drag units a pixel is worth: the canvas scales by the mean of its width and height ratios to 1080 x 1920.
  double UnitsPerPixel() const { return 1 / std::sqrt(width / 1080.0 * height / 1920.0); }
};

Window WindowFrom(const json& size) { return {size[0].get<int>(), size[1].get<int>()}; }

int Hold() { return Routes().value("hold", 2); }
int Release(int press) { return press + 10 + Hold(); }

// A pull as the tool plays it: a press, ten steady moves, held still, then the release. The routes are stored
// in pixels of the routes' window; another window gets the same drag in drag units.
int WritePulls(const std::string& file, const json& pulls, const Window& window) {
  const double scale = WindowFrom(Routes()["window"]).UnitsPerPixel() / window.UnitsPerPixel();
  std::ofstream out(file);
  int last = 0;
  for (const json& p : pulls) {
    int frame = p["frame"];
    double x = p["x"], y = p["y"], dx = p["dx"].get<double>() * scale, dy = p["dy"].get<double>() * scale;
    out << json{{"frame", frame}, {"event", "down"}, {"x", x}, {"y", y}}.dump() << "\n";
    for (int i = 1; i <= 10; ++i)
      out << json{{"frame", frame + i}, {"event", "move"}, {"x", x + dx * i / 10}, {"y", y + dy * i / 10}}
                 .dump()
          << "\n";
    out << json{{"frame", Release(frame)}, {"event", "up"}, {"x", x + dx}, {"y", y + dy}}.dump() << "\n";
    last = Release(frame);
  }
  return last;
}

std::string StageName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

int StageNumber(const std::string& path) {
  const std::vector<std::string> paths = StagePaths();
  return static_cast<int>(std::find(paths.begin(), paths.end(), path) - paths.begin());
}

json RouteOf(const std::string& path) {
  for (const json& r : Routes()["routes"])
    if (r["stage"] == path) return r;
  return nullptr;
}

int ApplesIn(const std::string& path) {
  json stage = ReadJson(Assets() + path + ".json");
  for (const json& c : stage["children"])
    if (c["name"] == "Items") return static_cast<int>(c["children"].size());
  return -1;
}

bool IsBonus(int stage) { return stage >= scenarios::MainStageCount(); }

std::vector<json> Replay(const TempFolder& dir, int stage, const json& pulls, const Window& window) {
  WriteSaveAt(dir, std::min(stage, scenarios::MainStageCount()));
  const int released = WritePulls(dir / "route.jsonl", pulls, window);
  const std::string placed = IsBonus(stage) ? " --stage " + std::to_string(stage) : "";
  return RunWithTrace(dir, window.Option() + " --scene GameScene --replay " + (dir / "route.jsonl") + placed,
                      released + 300);
}

// Judged from the trace: the stage placed is this one, every pull launched (each launch is paid for with
// life), and the attempt ended at the finish tape, not by a landing with no life left. Returns the apples
// eaten.
int ExpectCleared(const TempFolder& dir, const std::vector<json>& trace, const std::string& path,
                  size_t launches, const char* route) {
  const int n = StageNumber(path);
  SCOPED_TRACE(StageName(path) + ", " + route);
  int jumps = 0, ended = -1;
  for (size_t i = 0; i < trace.size(); ++i) {
    const json& line = trace[i];
    if (line["stage"] != n) {
      ADD_FAILURE() << "another stage was placed at frame " << i;
      return -1;
    }
    if (i > 0 && line["life"].get<double>() < trace[i - 1]["life"].get<double>()) ++jumps;
    if (line["status"] == "Goal") {
      ended = static_cast<int>(i);
      break;
    }
  }
  if (ended < 0) {
    ADD_FAILURE() << "not cleared: the route ends with the attempt still running";
    return -1;
  }
  EXPECT_NE(trace[static_cast<size_t>(ended)]["rabbit"]["status"], "Land")
      << "the attempt ended on a landing with no life left";
  EXPECT_EQ(jumps, static_cast<int>(launches)) << "every pull of the route should launch once";
  if (IsBonus(n)) {
    EXPECT_EQ(SavedNextStage(dir), scenarios::MainStageCount()) << "a bonus clear moved the saved stage";
  } else {
    EXPECT_EQ(SavedNextStage(dir), n + 1) << "not cleared: the save does not move on";
  }
  return trace[static_cast<size_t>(ended)]["apple"].get<int>();
}

class StageRoute : public testing::TestWithParam<std::string> {};

TEST_P(StageRoute, ItsParRouteClearsItWithinTheLifeBudget) {
  const std::string path = GetParam();
  ASSERT_TRUE(Routes().is_object()) << "tests/scenarios/stage_routes.json is missing or not JSON";
  const json route = RouteOf(path);
  ASSERT_TRUE(route.is_object() && !route["pulls"].empty())
      << StageName(path) << " has no stored route: tools/make_replays.py build/velmora --stages "
      << StageNumber(path) + 1;

  json stage = ReadJson(Assets() + path + ".json");
  ASSERT_TRUE(stage.is_object());
  int par = -1;
  for (const json& c : stage["components"])
    if (c["type"] == "StageData") par = c.value("par", -1);
  EXPECT_EQ(par, static_cast<int>(route["pulls"].size()))
      << StageName(path) << ": its par should be the launches of its stored route";

  TempFolder dir;
  const int n = StageNumber(path);
  std::vector<json> trace = Replay(dir, n, route["pulls"], WindowFrom(Routes()["window"]));
  ASSERT_FALSE(trace.empty());
  const int apples = ExpectCleared(dir, trace, path, route["pulls"].size(), "par route");
  // A new player's first stages reward the way to the finish with a star.
  if (n < 3) {
    EXPECT_GE(apples, 1) << StageName(path) << ": the way to the finish passes no apple";
  }
}

// The game's hint for the stage ("Show me") is its par route, the one proven above, in drag units.
TEST_P(StageRoute, ItsShippedHintIsItsParRoute) {
  const std::string path = GetParam();
  const json route = RouteOf(path);
  ASSERT_TRUE(route.is_object());
  static const json hints = ReadJson(Assets() + "Hints/Routes.json");
  ASSERT_TRUE(hints.is_object()) << "assets/Hints/Routes.json is missing or not JSON";
  json hint;
  for (const json& h : hints["routes"])
    if (h["stage"] == path) hint = h;
  ASSERT_TRUE(hint.is_object()) << StageName(path)
                                << " has no hint: tools/make_replays.py build/velmora --hints";
  const json& pulls = route["pulls"];
  ASSERT_EQ(hint["pulls"].size(), pulls.size());
  ASSERT_EQ(hint["landings"].size(), pulls.size());
  const double units = WindowFrom(Routes()["window"]).UnitsPerPixel();
  for (size_t k = 0; k < pulls.size(); ++k) {
    SCOPED_TRACE(StageName(path) + ", pull " + std::to_string(k + 1));
    EXPECT_EQ(hint["pulls"][k]["press"], pulls[k]["frame"]);
    EXPECT_EQ(hint["pulls"][k]["release"], Release(pulls[k]["frame"].get<int>()));
    EXPECT_NEAR(hint["pulls"][k]["drag"][0].get<double>(), pulls[k]["dx"].get<double>() * units, 0.01);
    EXPECT_NEAR(hint["pulls"][k]["drag"][1].get<double>(), pulls[k]["dy"].get<double>() * units, 0.01);
  }
}

TEST_P(StageRoute, ItsThreeStarRouteEatsEveryAppleWithinTheLifeBudget) {
  const std::string path = GetParam();
  const json route = RouteOf(path);
  ASSERT_TRUE(route.is_object() && route.contains("threeStar"))
      << StageName(path) << " has no stored three-star route: tools/make_replays.py build/velmora --apples";
  const json& pulls = route["threeStar"]["pulls"];
  TempFolder dir;
  std::vector<json> trace = Replay(dir, StageNumber(path), pulls, WindowFrom(Routes()["window"]));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(ExpectCleared(dir, trace, path, pulls.size(), "three-star route"), ApplesIn(path));
}

// Where the flight released at frame `release` first meets a solid collider: the rabbit's centre in the frame
// before and the frame of the first change of velocity that gravity does not explain (a landing stops it
// dead, a wall or a ceiling turns it). Crossing the finish tape is no touch: it only turns the flight into a
// drop, which is followed to its touch.
std::optional<std::pair<json, json>> FirstTouch(const std::vector<json>& trace, size_t release) {
  const double g = 9.81 * 0.02;
  size_t start = release;
  while (start < trace.size() && start < release + 5 && trace[start]["rabbit"]["status"] != "Jump") ++start;
  if (start >= trace.size() || trace[start]["rabbit"]["status"] != "Jump") return std::nullopt;
  for (size_t i = start + 1; i < trace.size(); ++i) {
    const json &a = trace[i - 1]["rabbit"], &b = trace[i]["rabbit"];
    if (b["status"] != "Land" && trace[i]["status"] == "Goal" && trace[i - 1]["status"] != "Goal") continue;
    const double dvx = b["vx"].get<double>() - a["vx"].get<double>();
    const double dvy = b["vy"].get<double>() - a["vy"].get<double>();
    double off = 1e9;
    for (int steps = 0; steps <= 2; ++steps) off = std::min(off, std::abs(dvy + steps * g));
    if (std::abs(dvx) >= 1e-3 || off >= 2e-3) return std::make_pair(a, b);
  }
  return std::nullopt;
}

TEST_P(StageRoute, EveryAimShowsTheWholeRabbitAndWhereItsFlightFirstTouches) {
  const std::string path = GetParam();
  const json route = RouteOf(path);
  ASSERT_TRUE(route.is_object());
  constexpr double kRabbitHalfWidth = 0.8;  // the standing picture, seen whole
  constexpr double kRabbitRadius = 0.45;    // the touch lies on the body's circle
  std::vector<std::pair<const char*, json>> routes = {{"par route", route["pulls"]}};
  if (route.contains("threeStar")) routes.push_back({"three-star route", route["threeStar"]["pulls"]});
  for (const json& size : {Routes()["window"], Routes()["tallWindow"]}) {
    const Window window = WindowFrom(size);
    for (const auto& [name, pulls] : routes) {
      SCOPED_TRACE(StageName(path) + ", " + name + ", " + window.Option());
      TempFolder dir;
      std::vector<json> trace = Replay(dir, StageNumber(path), pulls, window);
      for (size_t k = 0; k < pulls.size(); ++k) {
        const size_t release = static_cast<size_t>(Release(pulls[k]["frame"].get<int>()));
        ASSERT_LT(release, trace.size());
        const json& seen = trace[release - 1];  // the view the player lets go in
        const double halfH = seen["camera"]["size"], halfW = halfH * window.width / window.height;
        const double cx = seen["camera"]["x"], cy = seen["camera"]["y"];
        auto inView = [&](const json& at, double margin) {
          return std::abs(at["x"].get<double>() - cx) <= halfW - margin &&
                 std::abs(at["y"].get<double>() - cy) <= halfH - margin;
        };
        EXPECT_TRUE(inView(seen["rabbit"], kRabbitHalfWidth))
            << "pull " << k + 1 << ": the rabbit at " << seen["rabbit"].dump() << " is cut off by the view "
            << seen["camera"].dump();
        auto touch = FirstTouch(trace, release);
        ASSERT_TRUE(touch) << "pull " << k + 1 << ": its flight touches nothing";
        EXPECT_TRUE(inView(touch->first, kRabbitRadius) && inView(touch->second, kRabbitRadius))
            << "pull " << k + 1 << ": its first touch at " << touch->second.dump() << " is out of the view "
            << seen["camera"].dump();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStage, StageRoute, testing::ValuesIn(StagePaths()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return StageName(info.param);
                         });

}  // namespace
