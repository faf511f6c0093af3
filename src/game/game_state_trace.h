// The game scene's state as one trace line sees it: status, life, apples, the placed stage, the rabbit and the
// camera. Written after each frame's work, so a replayed session can be checked from its trace.
#pragma once

#include <nlohmann/json.hpp>

namespace velmora {

/// Adds the game scene's fields to `line`; nothing outside the game scene.
void AddGameState(nlohmann::ordered_json& line);

}  // namespace velmora
