// The shipped configuration as the scenario tests read it, so that their replays follow the life budget and
// the stage list the game really ships rather than copies of its numbers.
#pragma once

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace scenarios {

inline const nlohmann::json& ShippedConfig() {
  static const nlohmann::json config = [] {
    std::ifstream in(std::string(VELMORA_TEST_DIR) + "/../assets/Config/SettingConfig.json");
    return nlohmann::json::parse(in);
  }();
  return config;
}
inline int StageCount() { return static_cast<int>(ShippedConfig()["_stageDatas"].size()); }
/// The main stages of every world; the bonus stages are listed after them.
inline int MainStageCount() {
  if (!ShippedConfig().contains("_worlds")) return StageCount();
  int count = 0;
  for (const auto& world : ShippedConfig()["_worlds"]) count += world["stages"].get<int>();
  return count;
}
inline int LifeLimit() { return ShippedConfig()["_HPLimit"]; }
/// Life one launch costs (a positive number).
inline int LaunchCost() { return -ShippedConfig()["_jumpPoint"].get<int>(); }
/// Launches a full life pays for: one is allowed while any life is left.
inline int LaunchesPerLife() {
  return static_cast<int>(std::ceil(LifeLimit() / static_cast<double>(LaunchCost())));
}

}  // namespace scenarios
