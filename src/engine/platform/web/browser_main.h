// The browser's frame loop. The page calls main; main hands the App to the browser's animation frames and
// returns, and the App lives on until its run ends (a quit or the frame limit) or the page closes. Nothing here
// blocks: each frame is one call from the browser.
#pragma once

#include <memory>

#include "engine/app/app.h"

namespace engine {

/// Starts the App and schedules its frames; returns the exit code of a failed start, else 0 at once.
int RunInBrowser(std::unique_ptr<App> app);

}  // namespace engine
