// Facts about the running program that engine services need: where its data lives, whether it is headless or
// muted, whether this is a development build. The App fills it in before the first scene loads.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Environment {
  std::string dataDir;  // the user's data folder (preferences, analytics logs); created on first write
  bool headless = false;
  /// The languages the system or the browser prefers, most wanted first, as it states them ("de_DE.UTF-8",
  /// "pt-BR"); empty when it states none.
  std::vector<std::string> languages;
  /// The system asks for less motion (the browser's prefers-reduced-motion).
  bool prefersReducedMotion = false;
  bool mute = false;
  /// A replay drives the run, a trace or screenshots record it, or it stops itself after a number of frames:
  /// a test or a tool, with no player there to ask anything.
  bool scripted = false;
  /// Play data: sent for this run whatever the player chose (tests, studio builds), and where to (empty: the
  /// configuration's collector, if any).
  bool shareAnalytics = false;
  std::string collectorUrl;
  /// Set by code that finds authored data it cannot run without (a broken configuration): the App ends the
  /// run after the current frame, prints the message as its one line and exits with the code (1 for bad
  /// data). A player's quit sets code 0 and no message.
  struct ExitRequest {
    int code = 1;
    std::string message;
  };
  std::optional<ExitRequest> exitRequest;
  /// Raised by the game while a back press has nothing to close or pause (its title with nothing open): a
  /// page lets the browser's back leave it then, and turns it into Escape otherwise.
  bool backLeaves = false;
  /// Raised by the game while an attempt is being played (not paused, no result yet): a page keeps the screen
  /// awake then.
  bool inPlay = false;
  /// The stage the game scene holds (counted from 0), or -1 outside it: a page that has to reload itself
  /// returns to it.
  int stageShown = -1;
  /// Set before the first scene (--stage): the game scene's first attempt places this stage instead of the
  /// saved one. -1: none.
  int startStage = -1;
  /// Whether the program may end itself at the player's request (code 0 and no message in exitRequest). A
  /// page cannot: it ends when its tab is closed.
#ifdef __EMSCRIPTEN__
  bool canQuit = false;
#else
  bool canQuit = true;
#endif
#ifdef VELMORA_DEVELOPMENT_BUILD
  bool developmentBuild = true;
#else
  bool developmentBuild = false;
#endif
};

}  // namespace engine
