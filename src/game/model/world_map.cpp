/*
 * Answers questions about a stage index: which world holds it, its number there, and whether stars
 * have opened it. Queries by stage go through WorldOf, and an index no world holds yields 0 or
 * false. Queries by world index the list unchecked, so the caller must pass a valid world.
 */
#include "game/model/world_map.h"

#include <algorithm>

namespace velmora {

WorldMap WorldMap::Single(int stages) {
  WorldMap map;
  map.worlds.push_back(WorldInfo{"", 0, stages, "", "", {}, ""});
  map.mainStages = stages;
  return map;
}

int WorldMap::WorldOf(int stage) const {
  for (size_t w = 0; w < worlds.size(); ++w) {
    const WorldInfo& world = worlds[w];
    if (stage >= world.first && stage < world.first + world.count) return static_cast<int>(w);
    for (const BonusDoor& door : world.bonus)
      if (door.stage == stage) return static_cast<int>(w);
  }
  return -1;
}

int WorldMap::NumberInWorld(int stage) const {
  const int w = WorldOf(stage);
  // Bonus stages lie outside the first/count range, so the subtraction below would give them a
  // meaningless number.
  if (w < 0 || IsBonus(stage)) return 0;
  return stage - worlds[static_cast<size_t>(w)].first + 1;
}

int WorldMap::BonusNumber(int stage) const {
  const int w = WorldOf(stage);
  if (w < 0) return 0;
  const auto& doors = worlds[static_cast<size_t>(w)].bonus;
  for (size_t i = 0; i < doors.size(); ++i)
    if (doors[i].stage == stage) return static_cast<int>(i) + 1;
  return 0;
}

int WorldMap::StarsToOpen(int stage) const {
  const int w = WorldOf(stage);
  if (w < 0) return 0;
  for (const BonusDoor& door : worlds[static_cast<size_t>(w)].bonus)
    if (door.stage == stage) return door.stars;
  return 0;
}

int WorldMap::WorldStars(int world, const StarsOf& stars) const {
  const WorldInfo& w = worlds[static_cast<size_t>(world)];
  int total = 0;
  for (int s = w.first; s < w.first + w.count; ++s) total += stars(s);
  return total;
}

bool WorldMap::IsOpen(int bonusStage, const StarsOf& stars) const {
  const int w = WorldOf(bonusStage);
  // StarsToOpen gives 0 for a main stage, which any total would meet; this test keeps such a stage
  // from counting as an open bonus.
  if (w < 0 || !IsBonus(bonusStage)) return false;
  return WorldStars(w, stars) >= StarsToOpen(bonusStage);
}

std::vector<int> WorldMap::NewlyOpened(int world, int before, int after) const {
  std::vector<int> opened;
  // A door is reported only on the change that crosses its threshold: going from 5 to 9 stars
  // reports doors at 6 and 9, not 5 or 10.
  for (const BonusDoor& door : worlds[static_cast<size_t>(world)].bonus)
    if (before < door.stars && after >= door.stars) opened.push_back(door.stage);
  return opened;
}

bool WorldMap::HasMedal(int world, const std::function<bool(int stage)>& clearedAtPar) const {
  const WorldInfo& w = worlds[static_cast<size_t>(world)];
  for (int s = w.first; s < w.first + w.count; ++s)
    if (!clearedAtPar(s)) return false;
  for (const BonusDoor& door : w.bonus)
    if (!clearedAtPar(door.stage)) return false;
  return true;
}

}  // namespace velmora
