// Runs the program headless with a trace, the way a player's session is replayed, and reads the trace back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace testing_support {

/// `frames` frames of `velmora --headless --mute` with its data in dir/data; `extra` adds options.
inline std::vector<nlohmann::json> RunWithTrace(const TempFolder& dir, const std::string& extra, int frames) {
  std::string trace = dir / "trace.jsonl";
  std::string cmd = std::string(VELMORA_BINARY) + " --headless --mute --frames " + std::to_string(frames) +
                    " --data-dir " + (dir / "data") + " --trace " + trace + " " + extra + " 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::vector<nlohmann::json> lines;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

}  // namespace testing_support
