// A headless App for tests: the real frame loop, a fixed 1/60 s frame, no scene unless asked, its own World.
// Like any headless run it draws nothing that nobody looks at: a test that reads pixels calls
// DrawEveryFrame().
//
//   TestApp app;                      // empty world; add objects with app.World().Create(...)
//   app.Frames(10);                   // ten frames in the real order
//   TestApp scene("GameScene");       // starts in a scene from assets/Scenes
//   app.DrawEveryFrame().Frames(2);   // then app.App().Device().ReadPixels(...)
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/assets/component_registry.h"

namespace testing_support {

/// The engine's own component types only.
const engine::ComponentRegistry& EngineRegistry();
/// What a TestApp runs with unless told otherwise: the engine's registry for the engine's tests, the game's
/// registry and trace for the game's (each test program links one of the two definitions).
const engine::ComponentRegistry& DefaultRegistry();
engine::GameHooks DefaultHooks();

class TestApp {
 public:
  explicit TestApp(std::string scene = "", int width = 540, int height = 960,
                   const engine::ComponentRegistry& registry = DefaultRegistry()) {
    engine::AppOptions o;
    o.headless = true;
    o.mute = true;
    o.scene = std::move(scene);
    o.width = width;
    o.height = height;
    // Unique to this process and fresh: ctest runs each test as its own process, all counting from 1, and a
    // folder left by an earlier run would hand a test someone else's saved game.
    o.dataDir =
        ::testing::TempDir() + "velmora-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter());
    std::filesystem::remove_all(o.dataDir);
    _app = std::make_unique<engine::App>(o, registry, DefaultHooks());
    int code = 0;
    std::string error;
    _started = _app->Start(code, error);
    _error = error;
  }

  bool Started() const { return _started; }
  const std::string& Error() const { return _error; }
  engine::World& World() { return _app->GetWorld(); }
  engine::App& App() { return *_app; }
  /// Frames are drawn only when asked (or for a screenshot): a test that reads pixels opts in.
  TestApp& DrawEveryFrame() {
    _app->DrawEveryFrame(true);
    return *this;
  }
  void Frame() { _app->RunFrame(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) _app->RunFrame();
  }

 private:
  static int& Counter() {
    static int n = 0;
    return n;
  }
  std::unique_ptr<engine::App> _app;
  bool _started = false;
  std::string _error;
};

}  // namespace testing_support
