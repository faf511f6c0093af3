// The browser's side of the frame loop and the page. A page cannot be blocked: the program's main returns and
// the browser calls one frame per animation frame (about 60 a second, none while the tab is hidden). The page
// (page.js) hears when the program has started, each frame's work time, the end of a run and a failure.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct Environment;

/// Calls `frame(state)` once per animation frame, starting after the caller returns to the browser, until it
/// returns false. Returns at once.
void RunEachAnimationFrame(bool (*frame)(void* state), void* state);

void PageStarted();
/// The program's own work in one frame, in milliseconds (performance.now around it), and what the game is
/// doing: whether the browser's back would leave the page now rather than act as Escape, whether a stage is
/// being played (the page keeps the screen awake) and which stage is shown (a reload returns to it).
void PageFrame(double workMs, const Environment& env);
/// The run ended (a quit or the frame limit) with this exit code; progress has been written back.
void PageFinished(int exitCode);
/// The program could not start; `message` is shown on the page.
void PageFailed(const char* message);
/// The browser's preferred languages (navigator.languages, else navigator.language), most wanted first.
std::vector<std::string> PageLanguages();
/// Whether the browser asks for reduced motion (prefers-reduced-motion: reduce).
bool PagePrefersReducedMotion();

}  // namespace engine
