// A player's saved record whose next stage is `n`, written into dir/data for a run of the program, so that a
// scenario starts straight in that stage.
#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/temp_folder.h"

namespace scenarios {

inline void WriteSaveAt(const testing_support::TempFolder& dir, int n) {
  using nlohmann::json;
  json record = {{"intValues", {{"keys", {"last_clear_stage"}}, {"values", {n}}}},
                 {"floatValues", {{"keys", json::array()}, {"values", json::array()}}},
                 {"boolValues", {{"keys", json::array()}, {"values", json::array()}}},
                 {"stringValues", {{"keys", json::array()}, {"values", json::array()}}}};
  std::filesystem::create_directories(dir / "data");
  std::ofstream((dir / "data") + "/prefs.json") << json{{"GamePrefs", record.dump()}}.dump();
}

}  // namespace scenarios
