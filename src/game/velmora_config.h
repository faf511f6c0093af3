// VelmoraConfig: the game's tuning and its stages, one record per process, loaded once from
// "Config/SettingConfig" and cached in process state. The four values are read-only to the game.
//
//   { "_HPLimit": 100, "_jumpPoint": -20, "_appleAddPoint": 15, "_stageDatas": ["Stages/Stage01", ...],
//     "_worlds": [{"name": "Meadow", "stages": 15, "theme": "Audio/Theme", "bonus": [{"stage": 45, "stars":
//     15}]},
//                 ...] }
//
// "_worlds" is optional (one world of every stage without it): the worlds' main stages come first in the
// list, in world order, and every stage after them is one world's bonus stage.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "game/model/world_map.h"

namespace velmora {

class VelmoraConfig {
 public:
  static constexpr const char* path = "Config/SettingConfig";

  /// The cached record, loading it on first use. Null when it is missing or broken; the run then ends after
  /// this frame with exit code 1 and one line naming the file (Environment::exitRequest).
  static const VelmoraConfig* Load();

  int HPLimit() const { return _HPLimit; }
  float JumpPoint() const { return _jumpPoint; }
  float AppleAddPoint() const { return _appleAddPoint; }
  /// Stage templates in play order; the index is the stage number.
  const std::vector<std::shared_ptr<const engine::Template>>& stageDatas() const { return _stageDatas; }
  /// The worlds the stages fall into.
  const WorldMap& worlds() const { return _worlds; }

  static std::shared_ptr<VelmoraConfig> LoadAsset(const std::string& assetPath, std::string& error);
  const std::string& Path() const { return _path; }

 private:
  std::string _path;
  int _HPLimit = 0;
  float _jumpPoint = 0;
  float _appleAddPoint = 0;
  std::vector<std::shared_ptr<const engine::Template>> _stageDatas;
  WorldMap _worlds;
};

}  // namespace velmora
