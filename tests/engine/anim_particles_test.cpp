// Particle systems in the real frame loop: one-shot systems report stopped once their last particle has died,
// looping ones never do, runs repeat exactly, world-space particles stay behind a moving emitter.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/assets/template.h"
#include "engine/platform/sdl/sdl_devices.h"
#include "engine/render/drawable.h"
#include "support/test_app.h"

namespace {

using engine::ParticleSystem;
using testing_support::TestApp;

// Clones a one-object template holding a ParticleSystem with the given fields (JSON members).
ParticleSystem& MakeSystem(TestApp& app, const std::string& fields, const std::string& name = "Sparks") {
  std::string error;
  auto t = engine::Template::Parse(
      R"({ "name": ")" + name + R"(", "components": [ { "type": "ParticleSystem", )" + fields + " } ] }",
      "Tests/Particles.json", error);
  EXPECT_TRUE(t) << error;
  engine::SceneObject* o = app.World().Clone(*t);
  return *o->Get<ParticleSystem>();
}

struct StopCase {
  const char* name;
  const char* fields;
  float stopsAt;  // seconds after Play
  bool emits;
};

class ParticleStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(ParticleStop, OneShotReportsStoppedWhenItsLastParticleDies) {
  const StopCase& c = GetParam();
  TestApp app;
  ParticleSystem& ps = MakeSystem(app, std::string(R"("playOnAwake": false, "loop": false, )") + c.fields);
  EXPECT_TRUE(ps.IsStopped());  // never played
  ps.Play();
  EXPECT_FALSE(ps.IsStopped());  // at once, so a completion check started with Play does not end early
  int maxCount = 0, stoppedFrame = -1;
  for (int frame = 1; frame <= 240; ++frame) {
    app.Frame();
    maxCount = std::max(maxCount, ps.ParticleCount());
    if (ps.IsStopped() && stoppedFrame < 0) stoppedFrame = frame;
    if (stoppedFrame >= 0) {
      EXPECT_TRUE(ps.IsStopped()) << "a stopped one-shot system started again at frame " << frame;
      EXPECT_EQ(ps.ParticleCount(), 0);
    }
  }
  EXPECT_EQ(maxCount > 0, c.emits);
  ASSERT_GT(stoppedFrame, 0) << "never stopped";
  EXPECT_NEAR(stoppedFrame / 60.0f, c.stopsAt, 1.5f / 60.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParticleStop,
    ::testing::Values(
        // A burst that outlives the emission cycle: stopped when the burst dies, not when emission ends.
        StopCase{"BurstOutlivesCycle",
                 R"("duration": 0.5, "rate": 0, "bursts": [[0, 5]], "lifetime": [1, 1])", 1.0f, true},
        StopCase{"RateThenLastLifetime", R"("duration": 1, "rate": 20, "lifetime": [0.3, 0.3])", 1.3f, true},
        StopCase{"LateBurst", R"("duration": 0.5, "rate": 0, "bursts": [[0.4, 3]], "lifetime": [0.2, 0.2])",
                 0.6f, true},
        StopCase{"NothingToEmit", R"("duration": 0.25, "rate": 0)", 0.25f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleSystem, LoopingNeverStops) {
  TestApp app;
  ParticleSystem& ps = MakeSystem(
      app, R"("loop": true, "duration": 0.3, "rate": 10, "bursts": [[0, 2]], "lifetime": [0.5, 0.5])");
  for (int frame = 0; frame < 600; ++frame) {
    app.Frame();
    ASSERT_FALSE(ps.IsStopped()) << "frame " << frame;
    ASSERT_TRUE(ps.IsEmitting());
  }
  // 10 a second plus 2 per 0.3 s cycle, each living 0.5 s: about 8 alive at a time, never piling up.
  EXPECT_GE(ps.ParticleCount(), 5);
  EXPECT_LE(ps.ParticleCount(), 12);
  // Stopping a loop lets its particles live out, then it reports stopped.
  ps.Stop();
  EXPECT_FALSE(ps.IsStopped());
  app.Frames(31);
  EXPECT_TRUE(ps.IsStopped());
}

std::vector<engine::Vec2> RunAndCollect(int seed, const std::string& name) {
  TestApp app;
  ParticleSystem& ps = MakeSystem(
      app,
      R"("rate": 30, "spread": 120, "startSpeed": [1, 3], "lifetime": [0.5, 1], "radius": 0.3, "seed": )" +
          std::to_string(seed),
      name);
  app.Frames(45);
  std::vector<engine::Vec2> out;
  for (const auto& p : ps.Particles()) out.push_back(p.position);
  return out;
}

TEST(ParticleSystem, SameSeedRepeatsExactlyAndOtherSeedsDiffer) {
  auto a = RunAndCollect(7, "A");
  auto b = RunAndCollect(7, "B");
  auto c = RunAndCollect(8, "A");
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].x, b[i].x);
    EXPECT_EQ(a[i].y, b[i].y);
  }
  bool differs = a.size() != c.size();
  for (size_t i = 0; !differs && i < a.size(); ++i) differs = a[i].x != c[i].x || a[i].y != c[i].y;
  EXPECT_TRUE(differs);
  // Without a seed the object's name decides, so a rerun of the same scene repeats too.
  EXPECT_EQ(RunAndCollect(0, "Dust").size(), RunAndCollect(0, "Dust").size());
  EXPECT_EQ(RunAndCollect(0, "Dust")[3].x, RunAndCollect(0, "Dust")[3].x);
}

TEST(ParticleSystem, WorldSpaceParticlesFallUnderGravityAndStayBehindTheEmitter) {
  TestApp app;
  ParticleSystem& ps = MakeSystem(
      app,
      R"("loop": false, "duration": 2, "rate": 0, "bursts": [[0, 1]], "startSpeed": [0, 0], "gravity": [0, -10],
              "lifetime": [5, 5])");
  app.Frame();
  ps.GetTransform().Position({5, 0, 0});
  app.Frames(29);  // 0.5 s in all
  ASSERT_EQ(ps.ParticleCount(), 1);
  const auto& p = ps.Particles()[0];
  EXPECT_NEAR(p.position.x, 0.0f, 1e-5f);
  EXPECT_NEAR(p.position.y, -0.5f * 10 * 0.5f * 0.5f, 0.01f);  // s = g t² / 2
  EXPECT_NEAR(p.velocity.y, -5.0f, 1e-3f);
}

TEST(ParticleSystem, DeactivatingClearsAndReactivatingReplays) {
  TestApp app;
  ParticleSystem& ps = MakeSystem(app, R"("loop": false, "duration": 1, "rate": 30, "lifetime": [1, 1])");
  auto listed = [&] {
    const auto& items = engine::WorldDrawList::Current().items;
    return std::find(items.begin(), items.end(), &ps) != items.end();
  };
  app.Frames(10);
  ASSERT_GT(ps.ParticleCount(), 0);
  EXPECT_TRUE(listed());
  ps.Object().SetActive(false);
  EXPECT_TRUE(ps.IsStopped());
  EXPECT_FALSE(listed());
  ps.Object().SetActive(true);
  EXPECT_TRUE(ps.IsEmitting());
  EXPECT_TRUE(listed());
}

TEST(ParticleSystem, DrawsEachParticleAsAQuadInItsColour) {
  TestApp app;
  ParticleSystem& ps = MakeSystem(
      app, R"("loop": false, "rate": 0, "bursts": [[0, 1]], "startSpeed": [0, 0], "lifetime": [1, 1],
              "startSize": 1, "endSize": 1, "startColor": "#FF0000", "endColor": "#FF0000")");
  app.Frame();
  auto device = engine::CreateOffscreenDevice(64, 64);
  device->Clear(engine::Color::Black());
  // 10 pixels per unit, world origin at the centre, y up.
  engine::WorldDrawContext context{
      *device, engine::Mat4::TRS({32, 32, 0}, {}, {10, -10, 1}), 10, {0, 0, 64, 64}};
  ps.DrawWorld(context);
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(device->ReadPixels(rgba));
  auto pixel = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * 64 + x) * 4]; };
  EXPECT_EQ(pixel(32, 32)[0], 255);  // inside the 10 × 10 pixel square
  EXPECT_EQ(pixel(32, 32)[1], 0);
  EXPECT_EQ(pixel(32, 40)[0], 0);  // outside it
}

}  // namespace
