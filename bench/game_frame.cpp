// One frame of the game scene: the simulation alone, and with drawing to an off-screen 1080 x 1920 target.
// The rabbit is kept in flight (a launch every two seconds) so physics, the camera and the trajectory work.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "engine/app/app.h"
#include "engine/core/input.h"
#include "game/game_registry.h"

namespace {

void GameFrame(benchmark::State& state, bool draw) {
  engine::AppOptions o;
  o.headless = true;
  o.mute = true;
  o.scene = "GameScene";
  o.width = 1080;
  o.height = 1920;
  o.dataDir = "/tmp/velmora-bench-" + std::to_string(::getpid());
  // A pull every two seconds: the rabbit flies, lands and flies again, so physics and the camera work.
  o.replay = o.dataDir + "-replay.jsonl";
  {
    std::ofstream replay(o.replay);
    for (int f = 40; f < 20000; f += 120) {
      replay << R"({"frame": )" << f << R"(, "event": "down", "x": 540, "y": 600})" << "\n";
      for (int i = 1; i <= 10; ++i)
        replay << R"({"frame": )" << f + i << R"(, "event": "move", "x": )" << 540 - 20 * i << R"(, "y": )"
               << 600 + 40 * i << "}\n";
      replay << R"({"frame": )" << f + 12 << R"(, "event": "up", "x": 340, "y": 1000})" << "\n";
    }
  }
  engine::App app(o, velmora::GameRegistry(), velmora::MakeGameHooks());
  int code = 0;
  std::string error;
  if (!app.Start(code, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < 30; ++i) app.RunFrame(true);  // textures and fonts settle before timing
  int frame = 0;
  for (auto _ : state) {
    app.RunFrame(draw);
    ++frame;
  }
  state.SetItemsProcessed(frame);
}

void BM_GameFrameSimulation(benchmark::State& state) { GameFrame(state, false); }
void BM_GameFrameWithDrawing1080x1920(benchmark::State& state) { GameFrame(state, true); }
BENCHMARK(BM_GameFrameSimulation)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GameFrameWithDrawing1080x1920)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
