#include "engine/app/replay.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/json_text.h"

namespace engine {

bool Replay::Load(const std::string& file, std::string& error) {
  // A folder opens as a stream on Linux and reads as nothing: it would run silently with no input.
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    error = "--replay: " + file + " is a folder, not a replay file";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "--replay: cannot read " + file;
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  // Catches a read that broke off midway. An empty file is no error: it gives a replay without
  // events.
  if (in.bad()) {
    error = "--replay: cannot read " + file;
    return false;
  }
  return Parse(ss.str(), file, error);
}

bool Replay::Parse(const std::string& text, const std::string& name, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    auto fail = [&](const std::string& why) {
      error = name + ":" + std::to_string(number) + ": " + why;
      return false;
    };
    nlohmann::json j;
    std::string why;
    if (!ParseJson(line, j, why) || !j.is_object()) return fail("expected a JSON object");
    if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<int64_t>() < 0)
      return fail("\"frame\" must be a whole number from 0");
    if (!j.contains("event") || !j["event"].is_string())
      return fail("\"event\" must be down, move, up, wheel, text, key or focus_lost");
    InputEvent e;
    std::string kind = j["event"].get<std::string>();
    if (kind == "text") {
      // Typing, for sessions that fill in a field: {"frame": 9, "event": "text", "text": "2"}.
      if (!j.contains("text") || !j["text"].is_string()) return fail("a text event needs \"text\"");
      e.type = InputEvent::Type::Text;
      e.text = j["text"].get<std::string>();
    } else if (kind == "focus_lost") {
      // The window losing focus or being hidden: {"frame": 90, "event": "focus_lost"}.
      e.type = InputEvent::Type::FocusLost;
    } else if (kind == "key") {
      static const std::pair<const char*, int> kKeys[] = {
          {"return", kKeyReturn}, {"backspace", kKeyBackspace},
          {"delete", kKeyDelete}, {"escape", kKeyEscape},
          {"tab", kKeyTab},       {"space", kKeySpace}};
      std::string name = j.contains("key") && j["key"].is_string() ? j["key"].get<std::string>() : "";
      for (auto [n, code] : kKeys)
        if (name == n) e.key = code;
      if (!e.key) return fail("\"key\" must be return, backspace, delete, escape, tab or space");
      e.type = InputEvent::Type::KeyDown;
    } else {
      // Far outside any window is still a position (a drag off-screen); beyond that it is damage, and would
      // carry the camera into infinities and NaN.
      constexpr float kFarthest = 1e6f;
      float x = 0, y = 0;
      if (!j.contains("x") || !j["x"].is_number() || !j.contains("y") || !j["y"].is_number())
        return fail("\"x\" and \"y\" must be numbers");
      if (!JsonToFloat(j["x"], x) || !JsonToFloat(j["y"], y) || std::fabs(x) > kFarthest ||
          std::fabs(y) > kFarthest)
        return fail("\"x\" and \"y\" must lie within +-1000000 pixels");
      if (kind == "down")
        e.type = InputEvent::Type::PointerDown;
      else if (kind == "move")
        e.type = InputEvent::Type::PointerMove;
      else if (kind == "up")
        e.type = InputEvent::Type::PointerUp;
      else if (kind == "wheel")
        e.type = InputEvent::Type::Scroll;
      else
        return fail("\"event\" must be down, move, up, wheel, text, key or focus_lost, got \"" + kind + "\"");
      e.position = {x, y};
      if (e.type == InputEvent::Type::Scroll) {
        // A wheel over a place: {"frame": 30, "event": "wheel", "x": 270, "y": 600, "dy": -1} (notches; dy >
        // 0 turns it away from the player).
        float dy = 0;
        if (!j.contains("dy") || !j["dy"].is_number() || !JsonToFloat(j["dy"], dy) || std::fabs(dy) > 1000)
          return fail("a wheel event needs \"dy\", a number of notches within +-1000");
        e.scroll = {0, dy};
      }
    }
    _events[j["frame"].get<int64_t>()].push_back(e);
  }
  return true;
}

// Returns a copy, empty for a frame without events.
std::vector<InputEvent> Replay::EventsAt(int64_t frame) const {
  auto it = _events.find(frame);
  return it == _events.end() ? std::vector<InputEvent>{} : it->second;
}

}  // namespace engine
