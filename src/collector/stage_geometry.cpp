/*
 * Builds the outline of each stage that the dashboard draws, from the game's own asset files. The
 * settings file lists the stages; each one's object tree is read and walked from the root, adding
 * up positions on the way down, and colliders and specially named objects are collected into one
 * JSON object per stage. A stage that cannot be read is left out and described in `problems`,
 * while the others go on.
 */
#include "collector/stage_geometry.h"

#include <filesystem>
#include <fstream>

namespace collector {

namespace {

using nlohmann::json;

// A missing file gives null and malformed text gives a discarded value, with no exception for
// either; callers tell both from a good file with is_object().
json ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return json();
  return json::parse(in, nullptr, false);
}

// Refuses an empty path, a leading slash and any ".." part; "a..b" passes, as only a whole part
// counts. Backslashes are refused because some platforms do not split on them, which would hide a
// ".." between them.
bool SafeRelative(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  for (const auto& part : std::filesystem::path(path))
    if (part == "..") return false;
  return true;
}

json Point(double x, double y) { return json::array({x, y}); }

// px and py are the parent's absolute position. Only offsets are added, not rotation or scale: a
// child at (1, 3) under a parent at (10, 2) lands on (11, 5). A field of the wrong type can throw,
// which ReadStageGeometry turns into a problem for the whole stage.
void Walk(const json& object, double px, double py, json& stage) {
  if (!object.is_object()) return;
  double x = px, y = py;
  if (auto p = object.find("position");
      p != object.end() && p->is_array() && p->size() >= 2 && (*p)[0].is_number() && (*p)[1].is_number()) {
    x += (*p)[0].get<double>();
    y += (*p)[1].get<double>();
  }
  const std::string name = object.value("name", "");
  std::string color = "#8a7a6a";
  const json components = object.value("components", json::array());
  // A pass of its own, because the renderer may stand after the colliders that take its color;
  // with several, the last one wins.
  for (const json& c : components)
    if (c.is_object() && c.value("type", "") == "ShapeRenderer" && c.contains("color") &&
        c["color"].is_string())
      color = c["color"].get<std::string>();
  for (const json& c : components) {
    if (!c.is_object() || c.value("isTrigger", false)) continue;
    const std::string type = c.value("type", "");
    json points = json::array();
    if (type == "PolygonCollider" && c.contains("points") && c["points"].is_array()) {
      for (const json& q : c["points"])
        if (q.is_array() && q.size() >= 2 && q[0].is_number() && q[1].is_number())
          points.push_back(Point(x + q[0].get<double>(), y + q[1].get<double>()));
    } else if (type == "BoxCollider" && c.contains("size") && c["size"].is_array() && c["size"].size() >= 2) {
      // Half sizes, as the box is centered on position plus offset: size 4 by 2 with offset (0, 1)
      // at (10, 5) gives corners (8, 5), (12, 5), (12, 7) and (8, 7).
      const double w = c["size"][0].get<double>() / 2, h = c["size"][1].get<double>() / 2;
      double ox = 0, oy = 0;
      if (c.contains("offset") && c["offset"].is_array() && c["offset"].size() >= 2) {
        ox = c["offset"][0].get<double>();
        oy = c["offset"][1].get<double>();
      }
      points = {Point(x + ox - w, y + oy - h), Point(x + ox + w, y + oy - h), Point(x + ox + w, y + oy + h),
                Point(x + ox - w, y + oy + h)};
    }
    if (points.size() >= 3) stage["shapes"].push_back({{"points", points}, {"color", color}});
  }
  // Apples match by prefix, so numbered copies count too; the other names must match exactly, and
  // a later object of the same name replaces an earlier one.
  if (name.rfind("Apple", 0) == 0) stage["apples"].push_back(Point(x, y));
  if (name == "FinishLineTape") stage["finish"] = Point(x, y);
  if (name == "Goal") stage["goal"] = Point(x, y);
  if (name == "Rabbit") stage["start"] = Point(x, y);
  for (const json& child : object.value("children", json::array())) Walk(child, x, y, stage);
}

}  // namespace

json ReadStageGeometry(const std::string& assetsDir, std::vector<std::string>& problems) {
  json out = json::array();
  const std::filesystem::path root(assetsDir);
  json config = ReadJson(root / "Config" / "SettingConfig.json");
  if (!config.is_object() || !config.contains("_stageDatas") || !config["_stageDatas"].is_array()) {
    problems.push_back((root / "Config/SettingConfig.json").string() + ": no stage list");
    return out;
  }
  int number = 0;
  for (const json& entry : config["_stageDatas"]) {
    // Counted before any check, so a refused entry still uses up its number and later stages keep
    // their place in the list.
    ++number;
    if (!entry.is_string() || !SafeRelative(entry.get<std::string>())) {
      problems.push_back("stage " + std::to_string(number) + ": not a path inside the assets folder");
      continue;
    }
    const std::string path = entry.get<std::string>();
    json tree;
    try {
      tree = ReadJson(root / (path + ".json"));
    } catch (const std::exception&) {
      tree = json();
    }
    if (!tree.is_object()) {
      problems.push_back(path + ".json: cannot be read");
      continue;
    }
    json stage{{"area", 1},
               {"stage", number},
               {"name", std::filesystem::path(path).filename()},
               {"shapes", json::array()},
               {"apples", json::array()},
               {"finish", nullptr},
               {"goal", nullptr},
               {"start", nullptr}};
    try {
      // An exception here drops the partly filled stage. Limits come only from a StageData
      // component on the root object; each missing side takes its default, and without the
      // component the "limits" key is absent.
      Walk(tree, 0, 0, stage);
      for (const json& c : tree.value("components", json::array()))
        if (c.is_object() && c.value("type", "") == "StageData")
          stage["limits"] = {{"left", c.value("limitLeft", -10.0)},
                             {"right", c.value("limitRight", 10.0)},
                             {"up", c.value("limitUp", 10.0)},
                             {"down", c.value("limitDown", -5.0)}};
    } catch (const std::exception& e) {
      problems.push_back(path + ".json: " + e.what());
      continue;
    }
    out.push_back(std::move(stage));
  }
  return out;
}

}  // namespace collector
