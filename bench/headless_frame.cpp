// Frames nobody looks at (headless: the suite, the route search, the soak run), held against the floor of
// what they must do, Box2D's own step for the same bodies:
//  - BM_HeadlessFrames: every stage of the scenario replay (10,200 frames at 540 × 960, not drawn), five
//    times. Counters: the median and 99th percentile frame, and the longest frame as the best of the five
//    runs, leaving out the frames that place a stage or load a template (a frame whose objects grow or shrink
//    by a template's worth); longest_frame, which frame that was; past_first_us, the same longest frame
//    leaving out the scene's first frame too (its starts load what the scene plays, such as its music), and
//    first_frame_us, that first frame, best of the five; box2d_frame_us, Box2D's bare b2World::Step for the
//    bodies of a few stages mid-play, per frame (a frame of 1/60 s holds 0.83 fixed steps of 0.02 s), and
//    median_budget_us = three times that plus 5 µs.
//  - BM_CrowdedStage: the first stage with 400 more apples and 120 more rock shapes, played by the
//    scenario's first launches, not drawn; the figure per iteration is one simulated frame (mean_us too).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"
#include "game/game_registry.h"

namespace {

using Clock = std::chrono::steady_clock;

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The scenario replay is made for a 180 × 320 window; the game scales with the window.
std::string ScaledReplay(int width, const std::string& file, int64_t before = INT64_MAX) {
  std::ifstream in(std::string(VELMORA_SOURCE_ASSETS) + "/../tests/scenarios/clear_all_stages.jsonl");
  std::ofstream out(file);
  const double k = width / 180.0;
  for (std::string line; std::getline(in, line);) {
    auto event = nlohmann::json::parse(line);
    if (event["frame"].get<int64_t>() >= before) break;
    if (event.contains("x")) event["x"] = event["x"].get<double>() * k;
    if (event.contains("y")) event["y"] = event["y"].get<double>() * k;
    out << event.dump() << "\n";
  }
  return file;
}

engine::AppOptions Options() {
  static int run = 0;
  engine::AppOptions o;
  o.headless = true;
  o.mute = true;
  o.scene = "GameScene";
  o.width = 540;
  o.height = 960;
  o.dataDir = "/tmp/velmora-bench-headless-" + std::to_string(::getpid()) + "-" + std::to_string(++run);
  o.replay = ScaledReplay(o.width, o.dataDir + "-replay.jsonl");
  return o;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

constexpr int kScenarioFrames = 10200;
constexpr size_t kTemplateObjects = 10;  // a frame whose objects change by this many placed or loaded one

// Box2D's bare step for the bodies of the stage playing at `frame`, in µs per fixed step.
double Box2DStepUs(int frame) {
  engine::App app(Options(), velmora::GameRegistry(), velmora::MakeGameHooks());
  int code = 0;
  std::string error;
  if (!app.Start(code, error)) return 0;
  for (int f = 0; f < frame; ++f) app.RunFrame();
  b2World& b2 = engine::physics_detail::Bridge::B2(engine::PhysicsWorld::Current());
  constexpr int kSteps = 300;
  const auto start = Clock::now();
  for (int i = 0; i < kSteps; ++i) b2.Step(engine::Time::kFixedStep, 8, 3);
  return Us(Clock::now() - start) / kSteps;
}

void BM_HeadlessFrames(benchmark::State& state) {
  std::vector<double> kept;  // every run's frames, placing frames left out
  double bestLongest = 1e18, bestPastFirst = 1e18, bestFirst = 1e18;
  int bestLongestAt = -1;  // the frame the best run's longest frame was, to find what it did
  for (auto _ : state) {
    for (int run = 0; run < 5; ++run) {
      engine::App app(Options(), velmora::GameRegistry(), velmora::MakeGameHooks());
      int code = 0;
      std::string error;
      if (!app.Start(code, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      double longest = 0;
      int longestAt = -1;
      double pastFirst = 0;
      size_t objects = app.GetWorld().LiveObjectCount();
      for (int f = 0; f < kScenarioFrames; ++f) {
        const auto start = Clock::now();
        app.RunFrame();
        const double us = Us(Clock::now() - start);
        const size_t now = app.GetWorld().LiveObjectCount();
        const size_t change = now > objects ? now - objects : objects - now;
        objects = now;
        if (change >= kTemplateObjects) continue;
        kept.push_back(us);
        if (us > longest) longest = us, longestAt = f;
        if (f == 0) bestFirst = std::min(bestFirst, us);
        if (f > 0) pastFirst = std::max(pastFirst, us);
      }
      if (longest < bestLongest) bestLongest = longest, bestLongestAt = longestAt;
      bestPastFirst = std::min(bestPastFirst, pastFirst);
    }
  }
  std::vector<double> steps;
  for (int frame : {300, 2500, 6000, 9000}) steps.push_back(Box2DStepUs(frame));
  const double floor = Percentile(steps, 0.5) * (1.0 / 60.0) / engine::Time::kFixedStep;
  state.counters["median_us"] = Percentile(kept, 0.5);
  state.counters["p99_us"] = Percentile(kept, 0.99);
  state.counters["longest_us"] = bestLongest;
  state.counters["longest_frame"] = bestLongestAt;
  state.counters["past_first_us"] = bestPastFirst;
  state.counters["first_frame_us"] = bestFirst;
  state.counters["box2d_frame_us"] = floor;
  state.counters["median_budget_us"] = 3 * floor + 5;
}
BENCHMARK(BM_HeadlessFrames)->Iterations(1)->Unit(benchmark::kSecond);

// Stage01 with 400 more apples in rows over the ground and 120 more rock shapes in a band under the
// stage's top, put in place of the stage file the configuration names first (in a copy of the assets).
std::string CrowdedStage() {
  std::ifstream in(std::string(VELMORA_SOURCE_ASSETS) + "/Stages/Stage01.json");
  std::stringstream text;
  text << in.rdbuf();
  auto stage = nlohmann::json::parse(text.str());
  for (auto& group : stage["children"]) {
    if (group["name"] == "Items")
      for (int i = 0; i < 400; ++i)
        group["children"].push_back({{"name", "Extra" + std::to_string(i)},
                                     {"template", "Items/Apple"},
                                     {"position", {-4.0 + (i % 40) * 1.1, 8.0 + (i / 40) * 1.4}}});
    if (group["name"] == "Terrain")
      for (int i = 0; i < 120; ++i) {
        const double x = -5.0 + (i % 40) * 1.1, y = 23.0 - (i / 40) * 0.8;
        const nlohmann::json points = {{x, y}, {x + 0.8, y}, {x + 0.8, y + 0.5}, {x, y + 0.5}};
        group["children"].push_back(
            {{"name", "Ledge" + std::to_string(i)},
             {"components",
              {{{"type", "PolygonCollider"}, {"points", points}},
               {{"type", "ShapeRenderer"}, {"points", points}, {"texture", "Sprites/rock"}, {"order", 0}}}}});
      }
  }
  return stage.dump();
}

void BM_CrowdedStage(benchmark::State& state) {
  engine::AppOptions o = Options();
  o.replay = ScaledReplay(o.width, o.dataDir + "-first.jsonl", 600);
  // A copy of the assets with the crowded stage in the first one's place.
  o.assets = o.dataDir + "-assets";
  std::filesystem::remove_all(o.assets);
  std::filesystem::copy(VELMORA_SOURCE_ASSETS, o.assets, std::filesystem::copy_options::recursive);
  std::ofstream(o.assets + "/Stages/Stage01.json") << CrowdedStage();
  engine::App app(o, velmora::GameRegistry(), velmora::MakeGameHooks());
  int code = 0;
  std::string error;
  if (!app.Start(code, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int f = 0; f < 30; ++f) app.RunFrame();  // the stage is placed, its pictures checked
  const size_t objects = app.GetWorld().LiveObjectCount();
  if (objects < 1300) {  // 400 apples of three objects each, 120 shapes and the stage's own
    state.SkipWithError("the crowded stage did not load");
    return;
  }
  double total = 0;
  int frames = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    app.RunFrame();
    total += Us(Clock::now() - start);
    ++frames;
  }
  state.counters["mean_us"] = total / frames;
  state.counters["objects"] = static_cast<double>(objects);
  std::filesystem::remove_all(o.assets);
}
BENCHMARK(BM_CrowdedStage)->Iterations(540)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
