#include "engine/app/browser_app.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "engine/core/environment.h"
#include "engine/core/statics.h"
#include "engine/platform/web/browser_loop.h"

namespace engine {

namespace {

App* gRunning = nullptr;  // the App the page's calls reach; null before it starts and after it ends

bool Frame(void* state) {
  auto* app = static_cast<App*>(state);
  double start = emscripten_get_now();
  int code = 0;
  bool running = app->Step(code);
  PageFrame(emscripten_get_now() - start, Statics<Environment>());
  if (running) return true;
  gRunning = nullptr;
  delete app;  // closes the audio device, the renderer and the window, as on the desktop
  PageFinished(code);
  return false;
}

}  // namespace

int RunInBrowser(std::unique_ptr<App> app) {
  int code = 2;
  std::string error;
  try {
    if (!app->Start(code, error)) {
      std::fprintf(stderr, "%s: %s\n", app->Options().programName.c_str(), error.c_str());
      PageFailed(error.c_str());
      return code;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: internal error: %s\n", app->Options().programName.c_str(), e.what());
    PageFailed(e.what());
    return 2;
  }
  PageStarted();
  gRunning = app.get();
  RunEachAnimationFrame(&Frame, app.release());
  return 0;
}

}  // namespace engine

// The page's calls into the running program (Module._velmora_*).
extern "C" {

/// The page's safe area changed (a phone turned, the page resized): window pixels from the top-left; a
/// width below 0 means the whole view is safe.
EMSCRIPTEN_KEEPALIVE void velmora_set_safe_area(float x, float y, float width, float height) {
  if (!engine::gRunning) return;
  if (width < 0)
    engine::gRunning->SafeArea(std::nullopt);
  else
    engine::gRunning->SafeArea(engine::Rect{x, y, width, height});
}

}  // extern "C"
