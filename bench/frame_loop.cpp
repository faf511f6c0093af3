// The frame loop's own cost: hook dispatch over many objects, and cloning a template.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/world.h"
#include "game/game_registry.h"

namespace {

struct Ticker : engine::Component {
  int ticks = 0;
  float speed = 1;
  static void Describe(engine::Fields& f) { f("speed", &Ticker::speed); }
  void OnFrame() override { ++ticks; }
};

const engine::ComponentRegistry& Registry() {
  static const engine::ComponentRegistry r = [] {
    engine::ComponentRegistry reg;
    velmora::RegisterGameComponents(reg);
    reg.Add<Ticker>("Ticker");
    return reg;
  }();
  return r;
}

// 10,000 objects with one OnFrame hook each; the figure per iteration divided by 10,000 is the cost of one
// call.
void BM_FrameHooks10k(benchmark::State& state) {
  engine::World world(Registry());
  for (int i = 0; i < 10000; ++i) world.Create("ticker").Add<Ticker>();
  world.RunStarts();
  for (auto _ : state) world.RunFrameHooks();
  state.SetItemsProcessed(state.iterations() * 10000);
  state.counters["ns_per_hook"] = benchmark::Counter(
      10000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameHooks10k);

std::string HundredNodeTemplate() {
  // A root with 9 branches of 11 nodes: 100 nodes, each with a component and a reference to its branch.
  std::string children;
  for (int b = 0; b < 9; ++b) {
    std::string leaves;
    for (int l = 0; l < 10; ++l)
      leaves += std::string(l ? "," : "") + R"({"name": "L)" + std::to_string(l) +
                R"(", "position": [1, 2], "components": [{"type": "Ticker", "speed": 2}]})";
    children += std::string(b ? "," : "") + R"({"name": "B)" + std::to_string(b) +
                R"(", "components": [{"type": "Ticker"}], "children": [)" + leaves + "]}";
  }
  return R"({"name": "Root", "components": [{"type": "Ticker"}], "children": [)" + children + "]}";
}

void BM_Clone100Nodes(benchmark::State& state) {
  engine::World world(Registry());
  engine::Resources::AddText("Bench/Tree.json", HundredNodeTemplate());
  auto templ = engine::Resources::Load<engine::Template>("Bench/Tree");
  if (!templ || templ->Nodes().size() != 100) {
    state.SkipWithError("template did not load with 100 nodes");
    return;
  }
  for (auto _ : state) {
    engine::SceneObject* o = world.Clone(*templ);
    benchmark::DoNotOptimize(o);
    state.PauseTiming();
    world.DestroyNow(*o);
    world.DrainDestroys();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Clone100Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
