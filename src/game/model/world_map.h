// WorldMap: how the configured stage list falls into worlds. The main stages come first, world after world
// (their index is the stage number the save's "last_clear_stage" counts, so an old save keeps its meaning);
// each world's bonus stages follow all the main stages. A bonus stage opens once the world's main stages hold
// a set number of best stars, and a world's medal is every one of its stages (main and bonus) cleared in at
// most its par. Plain data built from the configuration; the configuration owns it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velmora {

struct BonusDoor {
  int stage = 0;  // index in the stage list, past the main stages
  int stars = 0;  // best stars over the world's main stages that open it
};

struct WorldInfo {
  std::string name;
  int first = 0;      // index of its first main stage
  int count = 0;      // main stages
  std::string theme;  // the music play list while its stages are played
  std::string sky;    // the picture behind its stages (sky and far hills); the scene's own when empty
  std::vector<BonusDoor> bonus;  // in the order they open
  // The picture around the view on a window of another shape; the game's usual when empty.
  std::string bars = "";
};

class WorldMap {
 public:
  /// One world of every stage when the configuration names none.
  static WorldMap Single(int stages);

  std::vector<WorldInfo> worlds;
  int mainStages = 0;  // the main stages of every world together

  int WorldCount() const { return static_cast<int>(worlds.size()); }
  /// The world a main or bonus stage belongs to; -1 for an index the map does not know.
  int WorldOf(int stage) const;
  bool IsBonus(int stage) const { return stage >= mainStages && WorldOf(stage) >= 0; }
  /// The number to show for a stage within its world: 1 for a world's first main stage, "B1" style for the
  /// bonus ones is up to the caller (BonusNumber).
  int NumberInWorld(int stage) const;
  /// 1-based position of a bonus stage among its world's bonus stages; 0 for a main stage.
  int BonusNumber(int stage) const;
  /// The star count a bonus stage opens at; 0 for a main stage.
  int StarsToOpen(int stage) const;

  /// Best stars of one stage, from the save (given, so that the model does not read it).
  using StarsOf = std::function<int(int stage)>;
  /// Best stars over the world's main stages.
  int WorldStars(int world, const StarsOf& stars) const;
  /// The most stars the world's main stages can give (`perStage` each).
  int WorldStarsMax(int world, int perStage) const {
    return worlds[static_cast<size_t>(world)].count * perStage;
  }
  bool IsOpen(int bonusStage, const StarsOf& stars) const;
  /// The bonus stages of `world` that a world star count of `after` opens and one of `before` did not.
  std::vector<int> NewlyOpened(int world, int before, int after) const;
  /// Every stage of the world cleared in at most its par.
  bool HasMedal(int world, const std::function<bool(int stage)>& clearedAtPar) const;
};

}  // namespace velmora
