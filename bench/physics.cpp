// Physics step cost: 200 dynamic circles dropped in a heap onto a concave polygon terrain, stepped for five
// seconds (250 fixed steps: the fall, the pile-up, the settling). The same scene is stepped once through
// PhysicsWorld::Step + DeliverContacts and once by calling b2World::Step directly on the engine's own Box2D
// world, so the difference is the engine's overhead: object sync, forces, write-back and contact delivery.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"
#include "game/game_registry.h"

namespace {

constexpr int kSteps = 250;
constexpr float kStep = 0.02f;

std::unique_ptr<engine::World> BuildScene() {
  auto world = std::make_unique<engine::World>(velmora::GameRegistry());
  engine::SceneObject& terrain = world->Create("Terrain");
  auto& ground = terrain.Add<engine::PolygonCollider>();
  ground.points = {{-20, -5}, {20, -5},   {20, 8},    {16, 2},  {11, 4},  {7, 0.5f}, {3, 2},
                   {0, 0},    {-3, 2.5f}, {-7, 0.5f}, {-11, 3}, {-16, 1}, {-20, 8}};
  ground.Refresh();
  for (int i = 0; i < 200; ++i) {
    engine::SceneObject& ball = world->Create("Ball");
    ball.GetTransform().Position(
        {-15.0f + 1.5f * static_cast<float>(i % 20) + 0.1f * static_cast<float>(i / 20),
         8.0f + 0.9f * static_cast<float>(i / 20), 0});
    ball.Add<engine::RigidBody>();
    ball.Add<engine::CircleCollider>().radius = 0.35f;
    ball.Get<engine::CircleCollider>()->Refresh();
  }
  world->RunStarts();
  return world;
}

template <class StepFn>
void RunSteps(benchmark::State& state, StepFn step) {
  for (auto _ : state) {
    state.PauseTiming();
    auto world = BuildScene();
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) step(physics);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  // items = fixed steps, so items_per_second is steps per second
  state.SetItemsProcessed(state.iterations() * kSteps);
}

void EngineStep(benchmark::State& state) {
  RunSteps(state, [](engine::PhysicsWorld& physics) {
    physics.Step(kStep);
    physics.DeliverContacts();
  });
}

void Box2DStep(benchmark::State& state) {
  RunSteps(state, [](engine::PhysicsWorld& physics) {
    engine::physics_detail::Bridge::B2(physics).Step(kStep, 8, 3);
  });
}

}  // namespace

BENCHMARK(EngineStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Box2DStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
