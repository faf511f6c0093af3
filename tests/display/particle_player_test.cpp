// ParticlePlayer groups: one play at a time, the first one-shot system decides completion, looping groups
// never complete; and the shipped effects play once and clean up after themselves.
#include "display/particle_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "support/test_app.h"

namespace {

using testing_support::TestApp;
using velmora::ParticlePlayer;

struct SystemSpec {
  bool loop;
  float duration;  // seconds of emission; particles live 0.1 s
};

// A player over one particle system per spec, in the given order, which matters because the first
// one-shot in the list decides completion. It also counts how often onComplete fires.
struct Group {
  TestApp app;
  ParticlePlayer* player = nullptr;
  std::vector<engine::ParticleSystem*> systems;
  int completions = 0;

  explicit Group(const std::vector<SystemSpec>& specs) {
    engine::SceneObject& root = app.World().Create("Sparkle Group");
    player = &root.Add<ParticlePlayer>();
    for (size_t i = 0; i < specs.size(); ++i) {
      auto& s = app.World().Create("System" + std::to_string(i), &root).Add<engine::ParticleSystem>();
      // Only the player may start the systems, otherwise the checks on Play would pass without it.
      s.playOnAwake = false;
      s.loop = specs[i].loop;
      s.duration = specs[i].duration;
      s.rate = 30;
      s.lifetime = {0.1f, 0.1f};
      systems.push_back(&s);
      player->particles.emplace_back(&s);
    }
    // Registered before any listener a test adds, so the count already includes the current
    // completion when a later listener reads it.
    player->onComplete.AddListener([this] { ++completions; });
  }
  /// Frames until the group completes (at most `limit`); -1 if it never does.
  int FramesToComplete(int limit) {
    for (int i = 1; i <= limit; ++i) {
      app.Frame();
      // Looks for any completion so far, not a new one, so it measures only the first completion
      // of a group.
      if (completions > 0) return i;
    }
    return -1;
  }
};

int LinesNaming(const std::string& name) {
  int n = 0;
  // The whole line must equal the name, so other messages that merely mention it are not counted.
  for (const auto& line : engine::Log::Lines())
    if (line.text == name) ++n;
  return n;
}

TEST(ParticlePlayer, PlayStartsEverySystemOnceAndLogsItsName) {
  Group g({{false, 0.5f}, {true, 1}});
  g.player->Play();
  EXPECT_TRUE(g.player->IsPlaying());
  for (auto* s : g.systems) EXPECT_TRUE(s->IsEmitting());
  EXPECT_EQ(LinesNaming("Sparkle Group"), 1);

  // Ten frames are about 0.17 s, well inside the first system's 0.5 s, so the second Play meets a
  // running group.
  g.app.Frames(10);
  g.player->Play();  // still playing: no log line, no restart, no second check
  EXPECT_EQ(LinesNaming("Sparkle Group"), 1);
  EXPECT_GT(g.FramesToComplete(120), 0);
  // A further second of frames leaves time for a second completion to show, had the repeated Play
  // started another check.
  g.app.Frames(60);
  EXPECT_EQ(g.completions, 1);
  EXPECT_FALSE(g.player->IsPlaying());
}

TEST(ParticlePlayer, TheFirstOneShotSystemAloneDecidesCompletion) {
  struct Case {
    const char* name;
    std::vector<SystemSpec> systems;
    int deciding;  // index of the system whose stop completes the group; -1: never completes
  };
  // With two one-shots, the first decides even though it is the shorter: the group completes after
  // about 0.3 s while the other emits for 2 s.
  for (const Case& c :
       {Case{"one shot", {{false, 0.3f}}, 0},
        Case{"looping first, one shot second", {{true, 0.2f}, {false, 0.5f}}, 1},
        Case{"short one shot before a long one", {{false, 0.2f}, {false, 2}}, 0},
        Case{"every system loops", {{true, 0.2f}, {true, 0.3f}}, -1}, Case{"no systems", {}, -1}}) {
    Group g(c.systems);
    g.player->Play();
    // 180 frames are 3 s, far more than the longest deciding system needs (0.5 s of emission and
    // 0.1 s of particle life), so -1 does mean the group never completes.
    int frames = g.FramesToComplete(180);
    if (c.deciding < 0) {
      EXPECT_EQ(frames, -1) << c.name;
      EXPECT_TRUE(g.player->IsPlaying()) << c.name;
      continue;
    }
    ASSERT_GT(frames, 0) << c.name;
    EXPECT_TRUE(g.systems[c.deciding]->IsStopped()) << c.name;
    EXPECT_FALSE(g.player->IsPlaying()) << c.name;
    // Completion did not wait for the systems after the deciding one, nor for looping ones.
    for (size_t i = 0; i < g.systems.size(); ++i)
      if (static_cast<int>(i) != c.deciding && (g.systems[i]->loop || i > static_cast<size_t>(c.deciding))) {
        // A system before the deciding one is checked only if it loops. A one-shot there would
        // itself have been the deciding one.
        EXPECT_TRUE(g.systems[i]->IsPlaying()) << c.name << ": system " << i << " is not waited for";
      }
  }
}

TEST(ParticlePlayer, CanPlayAgainAfterCompletingEvenFromItsListener) {
  Group g({{false, 0.2f}});
  g.player->onComplete.AddListener([&] {
    // The count limits this to a single replay. Without it each completion would start the next
    // play and the group would never rest.
    if (g.completions == 1) g.player->Play();
  });
  g.player->Play();
  ASSERT_GT(g.FramesToComplete(120), 0);
  EXPECT_TRUE(g.player->IsPlaying()) << "replayed from the listener";
  // Long enough for the replay to end and for an unwanted third play to be counted.
  g.app.Frames(120);
  EXPECT_EQ(g.completions, 2);
  EXPECT_EQ(LinesNaming("Sparkle Group"), 2);
}

TEST(ParticlePlayer, ShippedEffectsPlayWhereAskedAndRemoveThemselves) {
  for (const char* path : {"Effects/AppleEaten", "Effects/GoalReached"}) {
    TestApp app;
    // The reference turns false once the effect's object is destroyed, which is how the end of the
    // test sees the removal.
    engine::Ref<ParticlePlayer> player = ParticlePlayer::PlayEffect(path, {3, 1.5f, 0});
    ASSERT_TRUE(player) << path;
    EXPECT_EQ(player->GetTransform().Position(), (engine::Vec3{3, 1.5f, 0})) << path;
    EXPECT_GE(player->particles.size(), 2u) << path;
    app.Frames(3);
    int alive = 0;
    // Summed over the systems, so one of them may still be empty after three frames.
    for (const auto& s : player->particles) alive += s->ParticleCount();
    EXPECT_GT(alive, 10) << path;
    app.Frames(180);
    EXPECT_FALSE(player) << path << " is still in the scene 3 s later";
  }
}

TEST(ParticlePlayer, PlayEffectOfAMissingEffectLogsAndReturnsNothing) {
  TestApp app;
  // The failure comes back as a null result with a log line naming the file, so a caller can go on
  // without the effect.
  EXPECT_EQ(ParticlePlayer::PlayEffect("Effects/NoSuchEffect", {}), nullptr);
  EXPECT_TRUE(engine::Log::Contains("Effects/NoSuchEffect.json: not found in " + engine::Resources::Root()));
}

}  // namespace
