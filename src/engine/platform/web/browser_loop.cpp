#include "engine/platform/web/browser_loop.h"

#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/environment.h"

namespace engine {

namespace {

// Module.onVelmora{Started,Frame,Finished,Failed} are the page's (page.js); each is optional.
EM_JS(void, CallPageStarted, (), {
  if (Module.onVelmoraStarted) Module.onVelmoraStarted();
});
EM_JS(void, CallPageFrame, (double workMs, int backLeaves, int inPlay, int stage, double heapTop), {
  if (Module.onVelmoraFrame) Module.onVelmoraFrame(workMs, backLeaves != 0, inPlay != 0, stage, heapTop);
});
EM_JS(void, CallPageFinished, (int code), {
  if (Module.velmoraPersist) Module.velmoraPersist();
  if (Module.onVelmoraFinished) Module.onVelmoraFinished(code);
});
EM_JS(void, CallPageFailed, (const char* message), {
  if (Module.onVelmoraFailed) Module.onVelmoraFailed(UTF8ToString(message));
});

// One tag a line (tags never hold line breaks), written into `out`; the length the whole list needs.
// clang-format off
EM_JS(int, CallPageLanguages, (char* out, int size), {
  var list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
  var text = list.join("\n");
  stringToUTF8(text, out, size);
  return lengthBytesUTF8(text);
});
EM_JS(int, CallPagePrefersReducedMotion, (), {
  if (typeof matchMedia !== "function") return 0;
  return matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});
// clang-format on

struct Loop {
  bool (*frame)(void*);
  void* state;
};

void OneFrame(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  if (loop->frame(loop->state)) return;
  emscripten_cancel_main_loop();
  delete loop;
}

}  // namespace

void RunEachAnimationFrame(bool (*frame)(void* state), void* state) {
  // 0 frames a second: the browser's animation frames pace the loop; false: return to the caller now.
  emscripten_set_main_loop_arg(&OneFrame, new Loop{frame, state}, 0, false);
}

void PageStarted() { CallPageStarted(); }
void PageFrame(double workMs, const Environment& env) {
  // The top of what malloc has taken from the heap (it never hands memory back below it): how much of the
  // WebAssembly memory the game has used at most, which the memory's own size, grown in steps, hides.
  const auto heapTop = static_cast<double>(reinterpret_cast<std::uintptr_t>(sbrk(0)));
  CallPageFrame(workMs, env.backLeaves ? 1 : 0, env.inPlay ? 1 : 0, env.stageShown, heapTop);
}
void PageFinished(int exitCode) { CallPageFinished(exitCode); }
void PageFailed(const char* message) { CallPageFailed(message); }

bool PagePrefersReducedMotion() { return CallPagePrefersReducedMotion() != 0; }

std::vector<std::string> PageLanguages() {
  char buffer[512];  // a browser lists a handful of short tags
  const int length = CallPageLanguages(buffer, static_cast<int>(sizeof buffer));
  std::string all(buffer, static_cast<size_t>(std::min<int>(length, static_cast<int>(sizeof buffer) - 1)));
  std::vector<std::string> tags;
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    if (end > start) tags.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return tags;
}

}  // namespace engine
