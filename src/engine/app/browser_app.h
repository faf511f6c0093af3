// Running the App in a browser (the web build only): main hands the App over and returns, and the page's
// animation frames run it one frame at a time (App::Step) until the run ends or the page closes.
#pragma once

#include <memory>

#include "engine/app/app.h"

namespace engine {

/// Starts the App and schedules its frames; returns the exit code of a failed start, else 0 at once.
int RunInBrowser(std::unique_ptr<App> app);

}  // namespace engine
