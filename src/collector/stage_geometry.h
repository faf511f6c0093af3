// The stages as the dashboard draws them, read from the game's own assets folder: each stage's solid shapes
// (colliders that are not triggers, with their fill colour), apples, finish tape, burrow, rabbit start and
// camera limits, in world units, in play order. Read once at start; a stage that cannot be read is left out
// with a message.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace collector {

/// [{"area": 1, "stage": 1, "name": "Stage01", "shapes": [{"points": [[x, y], …], "color": "#…"}], "apples":
/// [[x, y]], "finish": [x, y], "goal": [x, y], "start": [x, y], "limits": {"left", "right", "up", "down"}}].
nlohmann::json ReadStageGeometry(const std::string& assetsDir, std::vector<std::string>& problems);

}  // namespace collector
