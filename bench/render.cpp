// Draw time of the world pass: 2,000 sprites (four pictures, random places, turns and orders) through the
// camera into an off-screen 1080 × 1920 target, the size of a tall phone screen.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <random>

#include "engine/app/engine_components.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/resources.h"
#include "engine/core/world.h"
#include "engine/platform/sdl/sdl_devices.h"
#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

struct Scene {
  engine::ComponentRegistry registry;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::RenderDevice> device;
  engine::Camera* camera = nullptr;

  Scene(int sprites, float spriteSize, bool turned) {
    engine::RegisterEngineComponents(registry);
    world = std::make_unique<engine::World>(registry);
    world->Screen().width = kWidth;
    world->Screen().height = kHeight;
    engine::Resources::Root(VELMORA_SOURCE_ASSETS);
    device = engine::CreateOffscreenDevice(kWidth, kHeight);

    engine::SceneObject& cam = world->Create("Main Camera");
    cam.GetTransform().Position({0, 0, -10});
    camera = &cam.Add<engine::Camera>();
    camera->OrthographicSize(10 * 0.5f * kHeight / kWidth);  // a view 10 units wide, as the stages use

    const char* pictures[] = {"Sprites/apple", "Sprites/rabbit_stand", "Sprites/leaf", "Sprites/star_full"};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-5, 5), y(-8.9f, 8.9f), turn(0, 360);
    for (int i = 0; i < sprites; ++i) {
      engine::SceneObject& o = world->Create("Sprite");
      o.GetTransform().Position({x(random), y(random), 0});
      o.GetTransform().EulerAngles({0, i % 2 ? 180.0f : 0.0f, turned ? turn(random) : 0.0f});
      auto& r = o.Add<engine::SpriteRenderer>();
      r.sprite = engine::Resources::Load<engine::Sprite>(pictures[i % 4]);
      r.size = {spriteSize, 0};
      r.order = i % 5;
    }
    camera->Render(*device);  // rasterise every picture once, as the first frame of a stage would
  }
};

void BM_Render2000Sprites(benchmark::State& state) {
  Scene scene(2000, static_cast<float>(state.range(0)) / 100.0f, state.range(1) != 0);
  for (auto _ : state) {
    scene.camera->Render(*scene.device);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
// Sprite width in hundredths of a world unit: 0.3 (small pickups), 0.6 (apples), 1.2 (characters); upright
// (half of them mirrored) or turned at random angles.
BENCHMARK(BM_Render2000Sprites)
    ->ArgNames({"width", "turned"})
    ->ArgsProduct({{30, 60, 120}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The engine's own share of a frame: the same 2,000 sprites into a device that draws nothing, so the time is
// collecting, sorting, projecting and batching alone (the rest of the figure above is SDL's software fill).
class CountingDevice final : public engine::RenderDevice {
 public:
  int Width() const override { return kWidth; }
  int Height() const override { return kHeight; }
  void SetViewport(const engine::Rect*) override {}
  void Clear(engine::Color) override {}
  void DrawTriangles(const engine::Texture*, const engine::Vertex*, int count) override { vertices += count; }
  void CopyTexture(const engine::Texture&, const engine::Rect&, const engine::Rect&) override {
    vertices += 6;
  }
  void SetClip(const engine::Rect*) override {}
  std::unique_ptr<engine::Texture> CreateTexture(int w, int h, const uint8_t*) override {
    struct Blank final : engine::Texture {
      Blank(int w, int h) : Texture(w, h) {}
    };
    return std::make_unique<Blank>(w, h);
  }
  bool ReadPixels(std::vector<uint8_t>&) override { return false; }
  void Present() override {}
  long long vertices = 0;
};

void BM_Collect2000SpritesNoFill(benchmark::State& state) {
  Scene scene(2000, 0.6f, true);
  CountingDevice device;
  scene.camera->Render(device);
  for (auto _ : state) {
    scene.camera->Render(device);
    benchmark::DoNotOptimize(device.vertices);
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_Collect2000SpritesNoFill)->Unit(benchmark::kMicrosecond);

void BM_RenderTerrain(benchmark::State& state) {
  Scene scene(0, 0, false);
  engine::SceneObject& ground = scene.world->Create("Ground");
  auto& shape = ground.Add<engine::ShapeRenderer>();
  for (int i = 0; i <= 40; ++i) shape.points.push_back({-6 + i * 0.3f, -6 + (i % 3) * 0.4f});
  shape.points.push_back({6, -9});
  shape.points.push_back({-6, -9});
  shape.texture = engine::Resources::Load<engine::Sprite>("Sprites/ground_grass");
  shape.outlineWidth = 0.05f;
  scene.camera->Render(*scene.device);
  for (auto _ : state) {
    scene.camera->Render(*scene.device);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderTerrain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
