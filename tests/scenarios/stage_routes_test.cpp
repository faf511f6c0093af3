// Every stage the configuration lists is proven clearable: its stored route
// (tests/scenarios/stage_routes.json, written by tools/make_replays.py) is replayed through the whole
// program, starting in that stage from a save that names it, and must clear it within the life budget in
// exactly the stage's par launches. A stage changed so that its route no longer clears fails here under its
// own name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;
using testing_support::RunWithTrace;
using testing_support::TempFolder;

json ReadJson(const std::string& file) {
  std::ifstream in(file);
  if (!in) return nullptr;
  return json::parse(in, nullptr, false);
}

std::string Assets() { return std::string(VELMORA_TEST_DIR) + "/../assets/"; }

std::vector<std::string> StagePaths() {
  json config = ReadJson(Assets() + "Config/SettingConfig.json");
  std::vector<std::string> paths;
  if (config.is_object() && config["_stageDatas"].is_array())
    for (const json& p : config["_stageDatas"]) paths.push_back(p.get<std::string>());
  return paths;
}

// The saved record of a player whose next stage is `n`.
void WriteSaveAt(const TempFolder& dir, int n) {
  json record = {{"intValues", {{"keys", {"last_clear_stage"}}, {"values", {n}}}},
                 {"floatValues", {{"keys", json::array()}, {"values", json::array()}}},
                 {"boolValues", {{"keys", json::array()}, {"values", json::array()}}},
                 {"stringValues", {{"keys", json::array()}, {"values", json::array()}}}};
  std::filesystem::create_directories(dir / "data");
  std::ofstream((dir / "data") + "/prefs.json") << json{{"GamePrefs", record.dump()}}.dump();
}

int SavedNextStage(const TempFolder& dir) {
  json prefs = ReadJson((dir / "data") + "/prefs.json");
  if (!prefs.is_object() || !prefs.contains("GamePrefs")) return -1;
  json record = json::parse(prefs["GamePrefs"].get<std::string>());
  const json& ints = record["intValues"];
  for (size_t i = 0; i < ints["keys"].size(); ++i)
    if (ints["keys"][i] == "last_clear_stage") return ints["values"][i];
  return -1;
}

// A pull as the replay gives it: a press, ten steady moves and the release twelve frames after the press.
int WritePulls(const std::string& file, const json& pulls) {
  std::ofstream out(file);
  int last = 0;
  for (const json& p : pulls) {
    int frame = p["frame"];
    double x = p["x"], y = p["y"], dx = p["dx"], dy = p["dy"];
    out << json{{"frame", frame}, {"event", "down"}, {"x", x}, {"y", y}}.dump() << "\n";
    for (int i = 1; i <= 10; ++i)
      out << json{{"frame", frame + i}, {"event", "move"}, {"x", x + dx * i / 10}, {"y", y + dy * i / 10}}
                 .dump()
          << "\n";
    out << json{{"frame", frame + 12}, {"event", "up"}, {"x", x + dx}, {"y", y + dy}}.dump() << "\n";
    last = frame + 12;
  }
  return last;
}

std::string StageName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

class StageRoute : public testing::TestWithParam<std::string> {};

TEST_P(StageRoute, ItsStoredRouteClearsItWithinTheLifeBudget) {
  const std::string path = GetParam();
  const std::vector<std::string> paths = StagePaths();
  const int n = static_cast<int>(std::find(paths.begin(), paths.end(), path) - paths.begin());

  json routes = ReadJson(std::string(VELMORA_TEST_DIR) + "/scenarios/stage_routes.json");
  ASSERT_TRUE(routes.is_object()) << "tests/scenarios/stage_routes.json is missing or not JSON";
  json route;
  for (const json& r : routes["routes"])
    if (r["stage"] == path) route = r;
  ASSERT_TRUE(route.is_object() && !route["pulls"].empty())
      << StageName(path) << " has no stored route: tools/make_replays.py build/velmora --stages " << n + 1;

  json stage = ReadJson(Assets() + path + ".json");
  ASSERT_TRUE(stage.is_object());
  int par = -1;
  for (const json& c : stage["components"])
    if (c["type"] == "StageData") par = c.value("par", -1);
  const int launches = static_cast<int>(route["pulls"].size());
  EXPECT_EQ(par, launches) << StageName(path) << ": its par should be the launches of its stored route";

  TempFolder dir;
  WriteSaveAt(dir, n);
  const int released = WritePulls(dir / "route.jsonl", route["pulls"]);
  const std::string window = "--window " + std::to_string(routes["window"][0].get<int>()) + "x" +
                             std::to_string(routes["window"][1].get<int>());
  std::vector<json> trace =
      RunWithTrace(dir, window + " --scene GameScene --replay " + (dir / "route.jsonl"), released + 300);
  ASSERT_FALSE(trace.empty());

  // Judged from the trace: the stage placed is this one, every pull launched (each launch is paid for with
  // life), and the attempt ended at the finish tape, not by a landing with no life left.
  int jumps = 0, ended = -1;
  for (size_t i = 0; i < trace.size(); ++i) {
    const json& line = trace[i];
    ASSERT_EQ(line["stage"], n) << StageName(path) << ": another stage was placed at frame " << i;
    if (i > 0 && line["life"].get<double>() < trace[i - 1]["life"].get<double>()) ++jumps;
    if (line["status"] == "Goal") {
      ended = static_cast<int>(i);
      break;
    }
  }
  ASSERT_GE(ended, 0) << StageName(path) << " was not cleared: its route ends with the attempt still running";
  EXPECT_NE(trace[static_cast<size_t>(ended)]["rabbit"]["status"], "Land")
      << StageName(path) << ": the attempt ended on a landing with no life left";
  EXPECT_EQ(jumps, launches) << StageName(path) << ": every pull of the route should launch once";
  EXPECT_EQ(SavedNextStage(dir), n + 1) << StageName(path) << " was not cleared: the save does not move on";
}

INSTANTIATE_TEST_SUITE_P(EveryStage, StageRoute, testing::ValuesIn(StagePaths()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return StageName(info.param);
                         });

}  // namespace
