// Frames of the game as a player meets them, drawn into an off-screen target the size of a phone screen:
//  - BM_GamePlay: 600 frames of real play (launches, flights, apples, a clear and the next stage) from the
//    scenario replay, at 540 × 960, 1080 × 1920 and 1440 × 2560. The time per iteration is one frame; the
//    counters give the median and the longest frame of the run, the first frame of the stage (its pictures
//    are rasterised), and result_open_ms: the longest frame of a result popup's opening (the frame that
//    builds and first draws it and the next 15, its 0.2 s opening animation and a little more), with
//    result_open_median_ms the median of those frames.
//  - BM_GameSimulation: the same frames without drawing, as headless runs that nobody looks at go.
//  - BM_ResultPopupIdle: the result popup standing open after a clear, nothing touched, frames drawn.
//  - BM_TitleToGameSwitch: from the press of Start on the title to the first frames of play; the counters
//    give the longest frame of the switch, the frame the press opens the cover in, the longest of the other
//    frames the cover is up in (its fades in and out, drawn 1:1 or from a kept stretched copy, and the frames
//    behind it), the frame the game scene swaps in, the stage's first frame, and how many frames (and
//    milliseconds, frames run back to back) the loading cover stayed up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "display/result_popup.h"
#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/widgets/button.h"
#include "engine/widgets/rect_transform.h"
#include "game/game_registry.h"
#include "ui/now_loading_popup.h"

namespace {

using Clock = std::chrono::steady_clock;

// The scenario replay is made for a 180 × 320 window; the game scales with the window, so the same pulls
// scaled to a larger window play the same game.
std::string ScaledReplay(int width, const std::string& file) {
  std::ifstream in(std::string(VELMORA_SOURCE_ASSETS) + "/../tests/scenarios/clear_all_stages.jsonl");
  std::ofstream out(file);
  const double k = width / 180.0;
  std::string line;
  while (std::getline(in, line)) {
    auto event = nlohmann::json::parse(line);
    if (event.contains("x")) event["x"] = event["x"].get<double>() * k;
    if (event.contains("y")) event["y"] = event["y"].get<double>() * k;
    out << event.dump() << "\n";
  }
  return file;
}

engine::AppOptions Options(int width, int height, const std::string& scene) {
  static int run = 0;
  engine::AppOptions o;
  o.headless = true;
  o.mute = true;
  o.scene = scene;
  o.width = width;
  o.height = height;
  o.dataDir = "/tmp/velmora-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++run);
  return o;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Starts `app`; on failure marks the benchmark skipped with the reason and returns false.
bool Start(benchmark::State& state, engine::App& app) {
  int code = 0;
  std::string error;
  if (app.Start(code, error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

constexpr int kPlayFrames = 600;

void Play(benchmark::State& state, bool draw) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  engine::AppOptions o = Options(width, height, "GameScene");
  o.replay = ScaledReplay(width, o.dataDir + "-replay.jsonl");
  engine::App app(o, velmora::GameRegistry(), velmora::MakeGameHooks());
  if (!Start(state, app)) return;
  app.DrawEveryFrame(draw);
  auto start = Clock::now();
  app.RunFrame();
  const double first = Ms(Clock::now() - start);
  std::vector<double> frames;
  frames.reserve(kPlayFrames);
  constexpr int kOpeningFrames = 16;
  double resultOpen = 0;
  std::vector<double> openingFrames;
  int opening = 0;  // frames of a result popup's opening still to count
  bool showing = false;
  for (auto _ : state) {
    start = Clock::now();
    app.RunFrame();
    frames.push_back(Ms(Clock::now() - start));
    state.PauseTiming();
    const bool shows = app.GetWorld().FindFirst<velmora::ResultPopup>() != nullptr;
    if (shows && !showing) opening = kOpeningFrames;
    showing = shows;
    if (opening > 0) {
      --opening;
      resultOpen = std::max(resultOpen, frames.back());
      openingFrames.push_back(frames.back());
    }
    state.ResumeTiming();
  }
  state.counters["median_ms"] = Median(frames);
  state.counters["longest_ms"] = *std::max_element(frames.begin(), frames.end());
  state.counters["first_ms"] = first;
  state.counters["result_open_ms"] = resultOpen;
  state.counters["result_open_median_ms"] = Median(openingFrames);
}

void BM_GamePlay(benchmark::State& state) { Play(state, true); }
void BM_GameSimulation(benchmark::State& state) { Play(state, false); }
BENCHMARK(BM_GamePlay)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Args({1440, 2560})
    ->Iterations(kPlayFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameSimulation)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Iterations(kPlayFrames)
    ->Unit(benchmark::kMicrosecond);

// Frames with the result popup open after the first stage's clear and nothing touched: its opening has
// played out and the stage lies still behind it. The replay is cut before the popup opens, so no press
// closes it.
void BM_ResultPopupIdle(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  engine::AppOptions o = Options(width, height, "GameScene");
  const std::string full = ScaledReplay(width, o.dataDir + "-replay.jsonl");
  int64_t opened = -1;
  {
    o.replay = full;
    engine::App app(o, velmora::GameRegistry(), velmora::MakeGameHooks());
    if (!Start(state, app)) return;
    while (!app.GetWorld().FindFirst<velmora::ResultPopup>() && app.GetWorld().Clock().frameCount < 6000)
      app.RunFrame();
    opened = app.GetWorld().Clock().frameCount;
    if (!app.GetWorld().FindFirst<velmora::ResultPopup>()) {
      state.SkipWithError("the replay never opens the result popup");
      return;
    }
  }
  engine::AppOptions idle = Options(width, height, "GameScene");
  idle.replay = idle.dataDir + "-cut.jsonl";
  {
    std::ifstream in(full);
    std::ofstream out(idle.replay);
    std::string line;
    while (std::getline(in, line))
      if (nlohmann::json::parse(line)["frame"].get<int64_t>() < opened) out << line << "\n";
  }
  engine::App app(idle, velmora::GameRegistry(), velmora::MakeGameHooks());
  if (!Start(state, app)) return;
  app.DrawEveryFrame(true);
  constexpr int kSettleFrames = 180;  // the popup's opening and the count-up are over well before this
  while (app.GetWorld().Clock().frameCount < opened + kSettleFrames) app.RunFrame();
  if (!app.GetWorld().FindFirst<velmora::ResultPopup>()) {
    state.SkipWithError("the cut replay does not leave the result popup open");
    return;
  }
  std::vector<double> frames;
  for (auto _ : state) {
    auto start = Clock::now();
    app.RunFrame();
    frames.push_back(Ms(Clock::now() - start));
  }
  state.counters["median_ms"] = Median(frames);
  state.counters["longest_ms"] = *std::max_element(frames.begin(), frames.end());
}
BENCHMARK(BM_ResultPopupIdle)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// Where the title's Start button is, in window pixels, once it takes a press; -1 if it never does.
int FindStart(int width, int height, float& x, float& y) {
  engine::App app(Options(width, height, "TitleScene"), velmora::GameRegistry(), velmora::MakeGameHooks());
  int code = 0;
  std::string error;
  if (!app.Start(code, error)) return -1;
  for (int frame = 0; frame < 600; ++frame) {
    app.RunFrame();
    engine::SceneObject* o = app.GetWorld().FindObject("StartButton");
    const engine::Button* button = o ? o->Get<engine::Button>() : nullptr;
    const engine::RectTransform* rect = o ? o->Get<engine::RectTransform>() : nullptr;
    if (button && rect && button->interactable) {
      engine::Rect r = rect->ScreenRect();
      x = r.x + r.width / 2;
      y = static_cast<float>(height) - (r.y + r.height / 2);
      return frame + 1;
    }
  }
  return -1;
}

void BM_TitleToGameSwitch(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  float x = 0, y = 0;
  const int usable = FindStart(width, height, x, y);
  if (usable < 0) {
    state.SkipWithError("the title's Start button never takes a press");
    return;
  }
  const int press = usable + 10;
  for (auto _ : state) {
    state.PauseTiming();
    engine::AppOptions o = Options(width, height, "TitleScene");
    o.replay = o.dataDir + "-press.jsonl";
    {
      std::ofstream replay(o.replay);
      replay << nlohmann::json{{"frame", press}, {"event", "down"}, {"x", x}, {"y", y}}.dump() << "\n"
             << nlohmann::json{{"frame", press + 3}, {"event", "up"}, {"x", x}, {"y", y}}.dump() << "\n";
    }
    engine::App app(o, velmora::GameRegistry(), velmora::MakeGameHooks());
    if (!Start(state, app)) return;
    app.DrawEveryFrame(true);
    for (int f = 0; f < press; ++f) app.RunFrame();
    state.ResumeTiming();

    // From the press to 30 frames after the game scene came in: the cover opens, the stage loads, it lifts.
    double longest = 0, stageFirst = 0, pressFrame = 0, swapFrame = 0, coverMs = 0, coverRest = 0;
    int gameFrames = -1, coverFrames = 0;
    while (gameFrames < 30) {
      auto start = Clock::now();
      app.RunFrame();
      double ms = Ms(Clock::now() - start);
      longest = std::max(longest, ms);
      if (gameFrames >= 0) ++gameFrames;
      if (gameFrames == 1) stageFirst = ms;
      if (gameFrames < 0 && app.GetWorld().SceneName() == "GameScene") gameFrames = 0, swapFrame = ms;
      if (app.GetWorld().FindFirst<velmora::NowLoadingPopup>()) {
        if (++coverFrames == 1)
          pressFrame = ms;  // the button's release opens the cover
        else
          coverRest = std::max(coverRest, ms);
        coverMs += ms;
      }
      if (app.GetWorld().Clock().frameCount > press + 600) break;
    }
    state.counters["longest_ms"] = longest;
    state.counters["stage_first_ms"] = stageFirst;
    state.counters["press_ms"] = pressFrame;
    state.counters["cover_rest_ms"] = coverRest;
    state.counters["swap_ms"] = swapFrame;
    state.counters["cover_frames"] = coverFrames;
    state.counters["cover_ms"] = coverMs;
  }
}
BENCHMARK(BM_TitleToGameSwitch)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
