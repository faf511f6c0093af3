#include "engine/platform/web/browser_main.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

namespace engine {

namespace {

// The page's side (page.js): Module.onVelmora{Started,Frame,Finished,Failed}, each optional.
EM_JS(void, PageStarted, (), { if (Module.onVelmoraStarted) Module.onVelmoraStarted(); });
EM_JS(void, PageFrame, (double workMs), { if (Module.onVelmoraFrame) Module.onVelmoraFrame(workMs); });
EM_JS(void, PageFinished, (int code), {
  if (Module.velmoraPersist) Module.velmoraPersist();
  if (Module.onVelmoraFinished) Module.onVelmoraFinished(code);
});
EM_JS(void, PageFailed, (const char* message), {
  if (Module.onVelmoraFailed) Module.onVelmoraFailed(UTF8ToString(message));
});

void Frame(void* arg) {
  auto* app = static_cast<App*>(arg);
  double start = emscripten_get_now();
  int code = 0;
  bool running = app->Step(code);
  PageFrame(emscripten_get_now() - start);
  if (running) return;
  emscripten_cancel_main_loop();
  delete app;  // closes the audio device, the renderer and the window, as on the desktop
  PageFinished(code);
}

}  // namespace

int RunInBrowser(std::unique_ptr<App> app) {
  int code = 2;
  std::string error;
  try {
    if (!app->Start(code, error)) {
      std::fprintf(stderr, "velmora: %s\n", error.c_str());
      PageFailed(error.c_str());
      return code;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora: internal error: %s\n", e.what());
    PageFailed(e.what());
    return 2;
  }
  PageStarted();
  // 0 frames a second: the browser's animation frames pace the loop; false: main returns now.
  emscripten_set_main_loop_arg(&Frame, app.release(), 0, false);
  return 0;
}

}  // namespace engine
