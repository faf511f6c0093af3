/*
 * Turns a world index into display text, trying a localization key built from the configured name
 * before falling back to that name or a number.
 */
#include "game/world_title.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/localization.h"

namespace velmora {

std::string WorldTitle(const WorldMap& map, int world) {
  // An index past the end keeps its own number, while a negative one reads as world 1.
  if (world < 0 || world >= map.WorldCount())
    return engine::Localization::Text("worlds.numbered",
                                      {engine::TextArg::Number("n", std::max(world, 0) + 1)});
  const std::string& name = map.worlds[static_cast<size_t>(world)].name;
  if (name.empty())
    return engine::Localization::Text("worlds.numbered", {engine::TextArg::Number("n", world + 1)});
  std::string key = "worlds.";
  // "Ice Cave" gives "worlds.ice_cave"; tolower needs the unsigned cast for bytes above 127.
  for (const char c : name)
    key += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A world a stage author added without a text keeps the name the configuration gives it.
  const auto known = engine::Localization::Keys(engine::Localization::kFallback);
  if (std::find(known.begin(), known.end(), key) == known.end()) return name;
  return engine::Localization::Text(key);
}

}  // namespace velmora
