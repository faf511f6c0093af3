// WorldTitle: a world's name as the player reads it.
#pragma once

#include <string>

#include "game/model/world_map.h"

namespace velmora {

/// The world's name in the player's language: the table's "worlds.<name>" (lower case, spaces as "_") when
/// there is one, else the name as configured, else "World n".
std::string WorldTitle(const WorldMap& map, int world);

}  // namespace velmora
