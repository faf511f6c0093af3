// SafeAreaPanel anchors: from the program's --safe-area option on a tall phone screen, for a full-screen safe
// area, and again the frame after the safe area changes.
#include "display/safe_area_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/safe_area.h"
#include "engine/app/app.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/widgets/canvas.h"
#include "game/game_registry.h"
#include "support/test_app.h"

namespace {

using engine::Vec2;
using velmora::SafeArea;
using velmora::SafeAreaPanel;

constexpr float kTolerance = 1e-6f;

void ExpectAnchors(const engine::RectTransform& rt, Vec2 min, Vec2 max, const std::string& what) {
  EXPECT_NEAR(rt.anchorMin.x, min.x, kTolerance) << what;
  EXPECT_NEAR(rt.anchorMin.y, min.y, kTolerance) << what;
  EXPECT_NEAR(rt.anchorMax.x, max.x, kTolerance) << what;
  EXPECT_NEAR(rt.anchorMax.y, max.y, kTolerance) << what;
}

/// A headless program of the given size, with --safe-area when `safeArea` is set.
std::unique_ptr<engine::App> StartApp(int width, int height, std::optional<engine::Rect> safeArea) {
  engine::AppOptions o;
  o.headless = true;
  o.mute = true;
  o.width = width;
  o.height = height;
  o.safeArea = safeArea;
  o.scene = "TitleScene";
  o.dataDir = ::testing::TempDir() + "velmora-safe-area";
  auto app = std::make_unique<engine::App>(o, velmora::GameRegistry());
  int code = 0;
  std::string error;
  EXPECT_TRUE(app->Start(code, error)) << error;
  return app;
}

engine::RectTransform& MakePanel(engine::World& world) {
  engine::SceneObject& canvas = world.Create("Canvas");
  canvas.Add<engine::Canvas>();
  engine::SceneObject& panel = world.Create("Panel", &canvas);
  auto& rt = panel.Add<engine::RectTransform>();
  rt.anchorMin = {0.25f, 0.25f};
  rt.anchorMax = {0.75f, 0.75f};
  rt.sizeDelta = {-40, -20};
  rt.anchoredPosition = {5, 7};
  panel.Add<SafeAreaPanel>();
  return rt;
}

TEST(SafeAreaPanel, AnchorsToTheSafeAreaOfTheScreen) {
  struct Case {
    const char* name;
    int width, height;
    std::optional<engine::Rect> option;  // --safe-area, window pixels from the top-left
    engine::Rect safeArea;               // as the UI measures it, from the bottom-left
    Vec2 min, max;
  };
  for (const Case& c : {Case{"1080 x 2340 phone with a notch and a home bar",
                             1080,
                             2340,
                             engine::Rect{0, 84, 1080, 2154},
                             {0, 102, 1080, 2154},
                             {0, 102.0f / 2340},
                             {1, 2256.0f / 2340}},
                        Case{"full screen", 540, 960, std::nullopt, {0, 0, 540, 960}, {0, 0}, {1, 1}}}) {
    auto app = StartApp(c.width, c.height, c.option);
    app->RunFrame();
    EXPECT_EQ(SafeArea::GetSafeArea(), c.safeArea) << c.name;
    engine::RectTransform& rt = MakePanel(app->GetWorld());
    ExpectAnchors(rt, c.min, c.max, std::string(c.name) + ", on creation");
    EXPECT_EQ(rt.sizeDelta, (Vec2{-40, -20})) << "offsets stay as authored";
    EXPECT_EQ(rt.anchoredPosition, (Vec2{5, 7})) << "offsets stay as authored";

    // The same safe area next frame applies nothing: anchors moved by hand stay where they were put.
    rt.anchorMin = {0.5f, 0.5f};
    app->RunFrame();
    EXPECT_EQ(rt.anchorMin, (Vec2{0.5f, 0.5f})) << c.name;
  }
}

TEST(SafeAreaPanel, ReanchorsTheFrameAfterTheSafeAreaChanges) {
  engine::ComponentRegistry registry;
  velmora::RegisterGameComponents(registry);
  engine::World world(registry);
  world.Screen() = {1080, 2340, {0, 102, 1080, 2154}, 1};
  engine::RectTransform& rt = MakePanel(world);
  world.RunStarts();
  world.RunFrameHooks();
  ExpectAnchors(rt, {0, 102.0f / 2340}, {1, 2256.0f / 2340}, "portrait");

  // The phone turns: the notch is now on the left.
  world.Screen() = {2340, 1080, {102, 0, 2154, 1080}, 1};
  world.RunFrameHooks();
  ExpectAnchors(rt, {102.0f / 2340, 0}, {2256.0f / 2340, 1}, "landscape");
}

TEST(SafeAreaPanel, UpdateSafeAreaAppliesEvenAnUnchangedArea) {
  engine::ComponentRegistry registry;
  velmora::RegisterGameComponents(registry);
  engine::World world(registry);
  world.Screen() = {1000, 2000, {0, 0, 1000, 2000}, 1};
  engine::RectTransform& rt = MakePanel(world);
  rt.anchorMin = {0.5f, 0.5f};
  rt.Object().Get<SafeAreaPanel>()->UpdateSafeArea({0, 0, 1000, 2000});
  ExpectAnchors(rt, {0, 0}, {1, 1}, "forced");
  rt.Object().Get<SafeAreaPanel>()->UpdateSafeArea({100, 200, 500, 1000});
  ExpectAnchors(rt, {0.1f, 0.1f}, {0.6f, 0.6f}, "a quarter");
}

}  // namespace
