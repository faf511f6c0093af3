// App: the program around the World. It opens the platform (a window or headless), loads the first scene and
// runs frames; RunFrame is the one place that writes down the order of a frame. The game supplies its
// component registry and, for the trace, a function that adds its state to each frame's line.
//
//   engine::App app(options, registry, hooks);
//   return app.Run();   // 0 done, 1 bad authored data or option, 2 internal error
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Only the name of the trace line's type; the App and the game's trace writer include the library.
#include <nlohmann/json_fwd.hpp>

#include "engine/app/command_line.h"
#include "engine/app/game_view.h"
#include "engine/app/platform.h"
#include "engine/app/replay.h"
#include "engine/assets/scene_files.h"
#include "engine/core/world.h"

namespace engine {

struct GameHooks {
  /// Adds the game's state to one trace line (called after each frame's work).
  std::function<void(nlohmann::ordered_json& line)> trace;
  /// The shapes the game's view may take in the window and what fills the rest; by default the view is the
  /// whole window.
  ViewShape view;
  /// Checks, before the first frame, the authored data the game cannot run without (templates it creates
  /// later by name). False ends the run with exit code 1 and `error`, one line naming the file.
  std::function<bool(std::string& error)> checkData;
};

class App {
 public:
  App(AppOptions options, const ComponentRegistry& registry, GameHooks hooks = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// Start, then frames until the frame limit or a quit; returns the exit code.
  int Run();
  /// One frame of a started App, for a host that drives the frames itself (the browser's animation frames).
  /// False once the run is over (frame limit, quit or internal error), with `exitCode` set.
  bool Step(int& exitCode);
  /// Opens the platform and loads the first scene; on failure returns the exit code and the message.
  bool Start(int& exitCode, std::string& error);
  /// One frame in the documented order.
  void RunFrame();
  bool QuitRequested() const { return _quit; }
  /// A window draws every frame; a headless run draws only the frames something looks at (--screenshot)
  /// unless this is on, for callers that read the device's pixels after a frame (pixel tests, drawing
  /// benchmarks).
  void DrawEveryFrame(bool on) { _drawEveryFrame = on; }

  World& GetWorld() { return *_world; }
  RenderDevice& Device() { return _platform->Device(); }
  const AppOptions& Options() const { return _options; }
  /// The safe area from the next frame on (window pixels from the top-left; none: the whole view), for a
  /// host whose screen changes shape while the game runs (a phone turned, a page resized).
  void SafeArea(std::optional<Rect> area) { _options.safeArea = area; }

 private:
  void BeginFrame();
  void Draw(RenderDevice& device);
  bool LookedAt() const;
  /// Makes the platform's drawing device before the first frame that draws; false (and the run set to end)
  /// when it cannot be made.
  bool OpenDevice();
  void WriteTrace(size_t firstLogLine);
  void TakeScreenshots();

  AppOptions _options;
  const ComponentRegistry& _registry;
  GameHooks _hooks;
  std::unique_ptr<Platform> _platform;
  SceneFiles _scenes;
  std::unique_ptr<World> _world;
  Replay _replay;
  ViewPointer _viewPointer;
  std::ofstream _trace;
  bool _quit = false;
  bool _drawEveryFrame = false;
  bool _deviceOpen = false;
  int _exitCode = 0;
};

/// The assets folder to use when none is given: the source tree's, else "assets" beside the program.
std::string DefaultAssetsFolder(const char* argv0);
/// The data folder to use when none is given: $XDG_DATA_HOME/`name` or ~/.local/share/`name`.
std::string DefaultDataFolder(const std::string& name);

}  // namespace engine
