// Runs the program headless with a trace, the way a player's session is replayed, and reads the trace back;
// finds the UI a trace line lists, and writes the replay lines that press it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace testing_support {

/// One JSON value a line (a trace, the analytics files); none for a missing file.
inline std::vector<nlohmann::json> ReadJsonLines(const std::string& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

/// `frames` frames of `velmora --headless --mute` with its data in dir/data; `extra` adds options.
inline std::vector<nlohmann::json> RunWithTrace(const TempFolder& dir, const std::string& extra, int frames) {
  std::string trace = dir / "trace.jsonl";
  std::string cmd = std::string(VELMORA_BINARY) + " --headless --mute --frames " + std::to_string(frames) +
                    " --data-dir " + (dir / "data") + " --trace " + trace + " " + extra + " 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return ReadJsonLines(trace);
}

/// The n-th active UI element named `name` in one trace line (listed in tree order), or null: its "name",
/// "type", "rect" [x, y, w, h] in window pixels and "interactable".
inline nlohmann::json FindUi(const nlohmann::json& line, const std::string& name, int n = 0) {
  for (const nlohmann::json& ui : line["ui"])
    if (ui["name"] == name && n-- == 0) return ui;
  return nullptr;
}

/// The middle of a rect [x, y, w, h], as [x, y].
inline nlohmann::json Centre(const nlohmann::json& rect) {
  return {rect[0].get<double>() + rect[2].get<double>() / 2,
          rect[1].get<double>() + rect[3].get<double>() / 2};
}

/// One replay line of a pointer event ("down", "move", "up") at window pixels (x, y).
inline nlohmann::json PointerEvent(int frame, const char* event, double x, double y) {
  return {{"frame", frame}, {"event", event}, {"x", x}, {"y", y}};
}

/// A press at `at` [x, y] and its release two frames later.
inline std::vector<nlohmann::json> Tap(int frame, const nlohmann::json& at) {
  return {PointerEvent(frame, "down", at[0], at[1]), PointerEvent(frame + 2, "up", at[0], at[1])};
}

/// A pull of `pull` pixels straight down from (x, y) over ten frames, let go at frame + 12: a hop straight
/// up.
inline std::vector<nlohmann::json> Hop(int frame, double x, double y, double pull) {
  std::vector<nlohmann::json> lines = {PointerEvent(frame, "down", x, y)};
  for (int i = 1; i <= 10; ++i) lines.push_back(PointerEvent(frame + i, "move", x, y + pull * i / 10));
  lines.push_back(PointerEvent(frame + 12, "up", x, y + pull));
  return lines;
}

/// Writes replay lines, one a line.
inline void WriteLines(std::ostream& out, const std::vector<nlohmann::json>& lines) {
  for (const nlohmann::json& line : lines) out << line.dump() << "\n";
}

}  // namespace testing_support
