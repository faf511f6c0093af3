// The program's options, parsed from the command line. Unknown or malformed options are an error that names
// the option; the program then exits with code 1.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct ScreenshotRequest {
  std::string file;
  int frame = 0;
};

struct AppOptions {
  // Who the program is: the game sets these before parsing.
  std::string programName = "game";  // messages, usage text and the data folder's name
  std::string windowTitle;
  bool headless = false;
  bool fixedFrameTime = false;  // 1/60 s a frame in a window too (headless runs always), so replays repeat
  int frames = -1;              // stop after this many frames; -1 runs until the window closes
  int width = 540;
  int height = 960;
  std::string scene;    // the first scene, from assets/Scenes; empty starts with an empty world
  int stage = -1;       // the stage (from 0) the game scene places first instead of the saved one; -1: saved
  std::string assets;   // empty: the source tree's assets/ or the one beside the program
  std::string dataDir;  // empty: $XDG_DATA_HOME/<programName>
  std::string replay;
  std::string trace;
  std::vector<ScreenshotRequest> screenshots;
  bool mute = false;
  bool shareAnalytics = false;  // send play data this run, whatever the player chose
  std::string collector;        // the collector's URL, over the configuration's
  bool verbose = false;         // information lines on stderr too
  std::string audioOut;
  std::optional<Rect> safeArea;  // window pixels from the top-left: x, y, width, height
};

/// Fills `options` from argv. On failure returns false and sets `error` to a one-line message.
bool ParseCommandLine(int argc, const char* const* argv, AppOptions& options, std::string& error);
std::string UsageText(const std::string& programName);

}  // namespace engine
