// A headless app for the title and loading-cover tests: the real frame loop and the real authored title,
// cover and popup root, with small stand-in scenes in memory so that a load is cheap and observable: each
// stand-in holds a SceneSpy that counts how many times a scene of that name was built.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/statics.h"
#include "game/game_registry.h"
#include "support/test_app.h"
#include "ui/now_loading_popup.h"
#include "ui/popup_utility.h"

namespace testing_support {

class SceneSpy : public engine::Component {
 public:
  static std::map<std::string, int>& Builds() { return engine::Statics<std::map<std::string, int>>(); }
  void OnCreate() override { ++Builds()[engine::World::Current().SceneName()]; }
  static void Describe(engine::Fields&) {}
};

inline const engine::ComponentRegistry& SceneSwitchRegistry() {
  static const engine::ComponentRegistry registry = [] {
    engine::ComponentRegistry r;
    velmora::RegisterGameComponents(r);
    r.Add<SceneSpy>("SceneSpy");
    return r;
  }();
  return registry;
}

class SceneSwitchTest : public ::testing::Test {
 protected:
  // A small surface: these tests look at objects, not pixels.
  SceneSwitchTest() : app("", 180, 320, SceneSwitchRegistry()) {}

  /// Shadows the game scene, and unless `keepTitle` the title scene, with stand-ins.
  void UseStandInScenes(bool keepTitle = false) {
    engine::Resources::AddText("Scenes/GameScene.json", StandIn("GameScene"));
    if (!keepTitle) engine::Resources::AddText("Scenes/TitleScene.json", StandIn("TitleScene"));
  }
  /// Builds `name` now as the current scene.
  void EnterScene(const std::string& name) {
    auto scene = engine::Resources::Load<engine::Template>("Scenes/" + name);
    ASSERT_TRUE(scene);
    world.ReplaceScene(name, *scene);
  }
  /// Runs frames until `done` holds or `limit` frames have run; false if it never held.
  bool RunUntil(const std::function<bool()>& done, int limit = 300) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      app.Frame();
    }
    return done();
  }

  engine::Canvas& CoverRoot() {
    return velmora::PopupUtility::CreatePopupRoot(velmora::PopupType::DontDestroy);
  }
  std::vector<velmora::NowLoadingPopup*> Covers() { return world.FindAll<velmora::NowLoadingPopup>(); }
  static std::string StateOf(velmora::NowLoadingPopup& popup) { return popup.Animator()->CurrentStateName(); }

  TestApp app;
  engine::World& world = app.World();

 private:
  static std::string StandIn(const std::string& name) {
    return R"({"name": ")" + name +
           R"(", "children": [{"name": "Spy", "components": [{"type": "SceneSpy"}]}]})";
  }
};

}  // namespace testing_support
