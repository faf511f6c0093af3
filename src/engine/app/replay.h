// Replays: pointer events by frame, one JSON object a line:
//   {"frame": 12, "event": "down", "x": 270, "y": 700}
// with `event` one of down, move, up and x, y in window pixels from the top-left; typing is
//   {"frame": 40, "event": "text", "text": "2"}   and   {"frame": 41, "event": "key", "key": "return"}
// (keys: return, backspace, delete, escape, tab, space). The events of frame F are delivered at the start of
// frame F (frame 0 is the first frame of the run).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/input.h"

namespace engine {

class Replay {
 public:
  /// Reads a replay file; false with a message naming the file and line on any malformed line.
  bool Load(const std::string& file, std::string& error);
  /// Parses replay text (the file's contents); `name` prefixes messages.
  bool Parse(const std::string& text, const std::string& name, std::string& error);
  /// The events of `frame`, positions still in window pixels.
  std::vector<InputEvent> EventsAt(int64_t frame) const;
  int64_t LastFrame() const { return _events.empty() ? -1 : _events.rbegin()->first; }

 private:
  std::map<int64_t, std::vector<InputEvent>> _events;
};

}  // namespace engine
