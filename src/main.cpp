// Velmora: parse the command line, run the App with the game's components.
#include <cstdio>

#include "engine/app/app.h"
#include "game/game_registry.h"
#ifdef __EMSCRIPTEN__
#include "engine/app/browser_app.h"
#endif

int main(int argc, char** argv) {
  engine::AppOptions options;
  options.programName = "velmora";
  options.windowTitle = "Velmora";
  options.scene = "TitleScene";
  std::string error;
  if (!engine::ParseCommandLine(argc, argv, options, error)) {
    std::fprintf(stderr, "%s: %s\n", options.programName.c_str(), error.c_str());
    return 1;
  }
#ifdef __EMSCRIPTEN__
  // The browser runs the frames after main has returned, so the App lives on the heap.
  return engine::RunInBrowser(
      std::make_unique<engine::App>(options, velmora::GameRegistry(), velmora::MakeGameHooks()));
#else
  engine::App app(options, velmora::GameRegistry(), velmora::MakeGameHooks());
  return app.Run();
#endif
}
