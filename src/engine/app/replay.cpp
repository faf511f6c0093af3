#include "engine/app/replay.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {

bool Replay::Load(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "--replay: cannot read " + file;
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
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
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("expected a JSON object");
    if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<int64_t>() < 0)
      return fail("\"frame\" must be a whole number from 0");
    if (!j.contains("event") || !j["event"].is_string())
      return fail("\"event\" must be down, move, up, text, key or focus_lost");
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
      static const std::pair<const char*, int> kKeys[] = {{"return", kKeyReturn}, {"backspace", kKeyBackspace},
                                                          {"delete", kKeyDelete}, {"escape", kKeyEscape},
                                                          {"tab", kKeyTab}, {"space", kKeySpace}};
      std::string name = j.contains("key") && j["key"].is_string() ? j["key"].get<std::string>() : "";
      for (auto [n, code] : kKeys)
        if (name == n) e.key = code;
      if (!e.key) return fail("\"key\" must be return, backspace, delete, escape, tab or space");
      e.type = InputEvent::Type::KeyDown;
    } else {
      if (!j.contains("x") || !j["x"].is_number() || !j.contains("y") || !j["y"].is_number())
        return fail("\"x\" and \"y\" must be numbers");
      if (kind == "down") e.type = InputEvent::Type::PointerDown;
      else if (kind == "move") e.type = InputEvent::Type::PointerMove;
      else if (kind == "up") e.type = InputEvent::Type::PointerUp;
      else
        return fail("\"event\" must be down, move, up, text, key or focus_lost, got \"" + kind + "\"");
      e.position = {j["x"].get<float>(), j["y"].get<float>()};
    }
    _events[j["frame"].get<int64_t>()].push_back(e);
  }
  return true;
}

std::vector<InputEvent> Replay::EventsAt(int64_t frame) const {
  auto it = _events.find(frame);
  return it == _events.end() ? std::vector<InputEvent>{} : it->second;
}

}  // namespace engine
