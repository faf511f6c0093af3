// The game's part of each trace line (--trace): what a test or a tool needs to follow and drive the game from
// outside. MakeGameHooks hands AddGameTrace to the App, which calls it after each frame's work.
#pragma once

#include <nlohmann/json.hpp>

namespace velmora {

/// Adds to `line`, in the game scene: "status", "life", "apple", "stage", "rabbit" {x, y, vx, vy, status} and
/// "camera" {x, y, size}; everywhere:
///   "popups": the class names of the popups on screen, oldest first;
///   "ui": every active button, toggle and input field as {"name", "type", "rect": [x, y, w, h],
///         "interactable"}, the rect in window pixels from the top-left corner (what a replay presses).
void AddGameTrace(nlohmann::ordered_json& line);

}  // namespace velmora
