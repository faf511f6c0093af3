// Scene loads by name: when the swap happens, what survives it, and what a bad name or file does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/widgets/canvas.h"
#include "support/test_app.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using testing_support::TestApp;

// Never ends by itself, so the pointer must stay valid until the owning component or its world
// goes. The first increment happens inside StartTask, which puts the count one ahead of the frames
// run.
engine::Task CountFrames(int* frames) {
  while (true) {
    ++*frames;
    co_await engine::NextFrame{};
  }
}

class SceneLoading : public ::testing::Test {
 protected:
  // Registers both scenes and puts "Before" in place directly, without a frame, so each test
  // starts with the object "Old" present.
  SceneLoading() {
    engine::Resources::AddText("Scenes/Before.json", R"({"name": "Before", "children": [{"name": "Old"}]})");
    engine::Resources::AddText("Scenes/After.json", R"({"name": "After", "children": [{"name": "Fresh"}]})");
    auto scene = engine::Resources::Load<engine::Template>("Scenes/Before");
    world.ReplaceScene("Before", *scene);
  }
  // Counts matching log lines of whatever level, so a test can tell one report from a repeated
  // one.
  size_t ErrorsMentioning(const std::string& text) const {
    size_t n = 0;
    for (const auto& line : engine::Log::Lines())
      if (line.text.find(text) != std::string::npos) ++n;
    return n;
  }

  // Declared before the reference below because members are initialised in declaration order.
  TestApp app;
  engine::World& world = app.World();
};

TEST_F(SceneLoading, SwapsAtTheSecondFrameBoundaryWhileKeptObjectsAndTheirTasksCarryOn) {
  SceneObject& kept = world.Create("Kept");
  world.KeepAcrossScenes(kept);
  int frames = 0;
  // The canvas serves only as a component that can own the task.
  kept.Add<engine::Canvas>().StartTask(CountFrames(&frames));
  Ref<SceneObject> old = world.FindObject("Old");

  auto load = world.LoadSceneAsync("After");
  EXPECT_FALSE(load->isDone());
  app.Frame();  // read and parsed at this boundary, not yet swapped
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(world.SceneName(), "Before");
  EXPECT_TRUE(old);

  app.Frame();
  EXPECT_TRUE(load->isDone());
  EXPECT_TRUE(load->isSuccess());
  EXPECT_FALSE(load->isFail());
  EXPECT_EQ(world.SceneName(), "After");
  EXPECT_FALSE(old);
  EXPECT_NE(world.FindObject("Fresh"), nullptr);
  EXPECT_NE(world.FindObject("Kept"), nullptr);

  app.Frame();
  EXPECT_EQ(frames, 4);  // started, then resumed in each of the three frames: no frame was skipped
}

TEST_F(SceneLoading, AnUnknownNameFailsAtOnceWithOneLineNamingItAndTheSceneStays) {
  // A name with no file, one that leads out of the scenes folder and back, and an empty one: each
  // fails before a frame has run.
  for (const char* name : {"NoSuchScene", "../Scenes/After", ""}) {
    auto load = world.LoadSceneAsync(name);
    EXPECT_TRUE(load->isDone()) << name;
    EXPECT_TRUE(load->isFail()) << name;
    EXPECT_FALSE(load->isSuccess()) << name;
    EXPECT_EQ(ErrorsMentioning("cannot load scene \"" + std::string(name) + "\""), 1u) << name;
  }
  EXPECT_TRUE(
      engine::Log::Contains("cannot load scene \"NoSuchScene\": there is no Scenes/NoSuchScene.json"));
  // One frame more than a successful load takes, so a swap that came late would show.
  app.Frames(3);
  EXPECT_EQ(world.SceneName(), "Before");
  EXPECT_NE(world.FindObject("Old"), nullptr);
}

TEST_F(SceneLoading, AMalformedSceneFailsAtTheFirstBoundaryAndTheSceneStays) {
  // This is well-formed JSON, but a position has to be an array of numbers, so the failure comes
  // from reading the template and not from finding the file.
  engine::Resources::AddText("Scenes/Broken.json", R"({"name": "Broken", "children": [{"position": "up"}]})");
  auto load = world.LoadSceneAsync("Broken");
  EXPECT_FALSE(load->isDone());
  app.Frame();
  EXPECT_TRUE(load->isFail());
  EXPECT_EQ(ErrorsMentioning("Scenes/Broken.json"), 1u);
  // A good load would swap at this second boundary.
  app.Frame();
  EXPECT_EQ(world.SceneName(), "Before");
  EXPECT_NE(world.FindObject("Old"), nullptr);
}

// The loads overlap by one frame: the second boundary swaps in the first scene while the second
// load is only being read, and the third boundary swaps that one in.
TEST_F(SceneLoading, LoadsStartedInDifferentFramesSwapInTheOrderStarted) {
  auto first = world.LoadSceneAsync("After");
  app.Frame();
  auto second = world.LoadSceneAsync("Before");
  app.Frame();
  EXPECT_TRUE(first->isDone());
  EXPECT_FALSE(second->isDone());
  EXPECT_EQ(world.SceneName(), "After");
  app.Frame();
  EXPECT_TRUE(second->isSuccess());
  EXPECT_EQ(world.SceneName(), "Before");
}

}  // namespace
