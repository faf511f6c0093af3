// HintRoute: a stage's way to the finish as the failure result's "Show me" plays it: the launches of the
// stage's par route (the proof that it can be cleared) and where each comes to rest. The routes ship in one
// asset (Hints/Routes.json, written by tools/make_replays.py); HintRoutes reads it once per process and
// answers by stage template path. HintOffer counts a session's failures per stage: the hint is offered from
// the second failure in a row on a stage until that stage is cleared.
//
// Pulls are in drag units (RabbitMove's drag space: y down the screen), so a route plays the same at any
// window size. Their frames count from the frame the stage was placed, at the fixed 1/60 s frame time the
// routes were found at; StepsBefore turns them into physics steps, which is what a demonstration counts so
// that moving platforms stand where they stood when the route was found, at any frame rate.
#pragma once

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace velmora {

struct HintPull {
  int press = 0;    // frame of the press, from the stage's placement
  int release = 0;  // frame of the release; the pull is drawn out over the first frames after the press
  engine::Vec2 drag;
};

struct HintRoute {
  std::vector<HintPull> pulls;
  /// Where the rabbit comes to rest after each pull (world units); the last is past the finish tape.
  std::vector<engine::Vec2> landings;

  /// Frames a pull takes to be drawn out after its press.
  static constexpr int kDrawFrames = 10;
  /// Physics steps the frame loop has taken before the input of `frame` (frame 0: the stage's first), at the
  /// fixed frame time.
  static int StepsBefore(int frame);
};

class HintRoutes {
 public:
  static constexpr const char* kPath = "Hints/Routes";

  /// The one reader of the format: {"routes": [{"stage": "Stages/Stage01", "pulls": [{"press": 40,
  /// "release": 98, "drag": [x, y]}, ...], "landings": [[x, y], ...]}, ...]}. False, with `error` naming the
  /// JSON path, for anything else (no pull, a release before its press or before the last pull's, a pull
  /// that would launch nothing, a landing per pull missing).
  static bool Parse(const nlohmann::json& file, std::map<std::string, HintRoute>& out, std::string& error);
  /// The route of the stage placed from template `stagePath`, or null: none stored, or the file could not be
  /// read (said once in the log, naming the file; no hint is offered then).
  static const HintRoute* Of(const std::string& stagePath);
};

class HintOffer {
 public:
  static constexpr int kFailuresBeforeHint = 2;
  static void Failed(int stage);
  static void Cleared(int stage);
  /// Whether the failure result of `stage` offers its hint.
  static bool Due(int stage);
};

}  // namespace velmora
