/*
 * Loads the settings record once per process and checks all of it before handing it out. Load
 * keeps the outcome, good or bad, while LoadAsset reads the JSON in a fixed order: plain values,
 * stage templates, the worlds' main stages, then their bonus stages. Each step bounds the next:
 * the number of stages limits the main stages, and the main stage total sets where bonus indices
 * begin. The first failed check returns null with an error giving the file and the place in it, so
 * a half-filled record is never returned.
 */
#include "game/velmora_config.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/json_text.h"
#include "engine/assets/resources.h"
#include "engine/core/environment.h"
#include "engine/core/statics.h"
#include "game/stage_data.h"

namespace velmora {

namespace {
// A null `instance` alone could mean either not loaded yet or failed; `tried` tells the two apart.
struct ConfigCache {
  std::shared_ptr<const VelmoraConfig> instance;
  bool tried = false;  // a broken record is reported once, not at every call
};
}  // namespace

const VelmoraConfig* VelmoraConfig::Load() {
  ConfigCache& cache = engine::Statics<ConfigCache>();
  if (cache.tried) return cache.instance.get();
  // Set before the load, so a failure is remembered too and later calls return null without
  // reading the file again.
  cache.tried = true;
  // Absent or broken, it is authored data the game cannot run without: the run ends with its one message,
  // as a broken file at start-up does.
  std::string error;
  cache.instance = engine::Resources::TryLoad<VelmoraConfig>(path, error);
  if (!cache.instance)
    engine::Statics<engine::Environment>().exitRequest = engine::Environment::ExitRequest{1, error};
  // The cache keeps ownership; callers only borrow the pointer.
  return cache.instance.get();
}

std::shared_ptr<VelmoraConfig> VelmoraConfig::LoadAsset(const std::string& assetPath, std::string& error) {
  nlohmann::json j;
  if (!engine::Resources::ReadJson(assetPath, ".json", j, error)) return nullptr;
  std::string file = engine::Resources::FileName(assetPath, ".json");
  if (!j.is_object()) {
    error = file + ": expected a JSON object";
    return nullptr;
  }
  // Sets the error and yields the null to return, so each check can leave in one statement. The
  // key is a path inside the JSON: "_worlds/2/stages" is reported as "/_worlds/2/stages" after the
  // file name.
  auto fail = [&](const std::string& key, const std::string& what) {
    error = file + ": /" + key + ": " + what;
    return nullptr;
  };
  auto config = std::make_shared<VelmoraConfig>();
  config->_path = assetPath;
  // Compared in the JSON's own width, so that 4294967396 cannot wrap round to 100.
  int64_t limit = 0;
  // `contains` has to come first: on a non-const object, `[]` with an absent key would insert a
  // null entry. A value written as 100.0 is refused, being a float in JSON.
  if (!j.contains("_HPLimit") || !j["_HPLimit"].is_number_integer() ||
      !engine::JsonToInteger(j["_HPLimit"], 1, std::numeric_limits<int32_t>::max(), limit))
    return fail("_HPLimit", "expected a whole number from 1 to 2147483647");
  // The range check has already bounded the value to int32_t, so the cast loses nothing.
  config->_HPLimit = static_cast<int32_t>(limit);
  if (!j.contains("_jumpPoint") || !engine::JsonToFloat(j["_jumpPoint"], config->_jumpPoint))
    return fail("_jumpPoint", "expected a number (negative: the life each launch costs)");
  if (!j.contains("_appleAddPoint") || !engine::JsonToFloat(j["_appleAddPoint"], config->_appleAddPoint))
    return fail("_appleAddPoint", "expected a number");
  // Refusing an empty list means `count` below is at least 1.
  if (!j.contains("_stageDatas") || !j["_stageDatas"].is_array() || j["_stageDatas"].empty())
    return fail("_stageDatas", "expected a non-empty array of stage template paths");
  const auto& stages = j["_stageDatas"];
  // Tens of stage files, read and parsed on workers while the first ones are built.
  std::vector<std::string> paths;
  // Entries that aren't texts are only passed over here; the loop below reports them with their
  // index.
  for (const auto& stage : stages)
    if (stage.is_string()) paths.push_back(stage.get<std::string>());
  engine::Resources::ReadAhead(paths, ".json");
  for (size_t i = 0; i < stages.size(); ++i) {
    std::string at = "_stageDatas/" + std::to_string(i);
    if (!stages[i].is_string()) return fail(at, "expected a stage template path");
    std::string stageError;
    auto stage = engine::Resources::TryLoad<engine::Template>(stages[i].get<std::string>(), stageError);
    if (!stage) return fail(at, stageError);
    const StageData* data = stage->RootPrototype<StageData>();
    if (!data) return fail(at, "the stage's root object has no StageData");
    if (!stage->RootReferenceSet(*data, "rabbit"))
      return fail(at, "the stage's StageData has no \"rabbit\" reference");
    if (std::string missing; !StageData::HasFinish(*stage, missing))
      return fail(at, engine::Resources::FileName(stages[i].get<std::string>(), ".json") + ": " + missing);
    // Stage numbers are positions in the list: the third entry, index 2, must carry id 2.
    // Inserting a stage in the middle therefore means renumbering every stage after it.
    if (data->id != static_cast<int>(i))
      return fail(at, "the stage's id is " + std::to_string(data->id) + "; it must equal its index " +
                          std::to_string(i));
    config->_stageDatas.push_back(std::move(stage));
  }
  const int count = static_cast<int>(stages.size());
  if (!j.contains("_worlds")) {
    // Without worlds there are no bonus stages to read, so the record is complete here.
    config->_worlds = WorldMap::Single(count);
    return config;
  }
  const auto& worlds = j["_worlds"];
  if (!worlds.is_array() || worlds.empty()) return fail("_worlds", "expected a non-empty array of worlds");
  WorldMap& map = config->_worlds;
  // One flag per stage index, shared by all worlds; it catches a bonus stage claimed twice and, at
  // the end, one claimed by nobody.
  std::vector<bool> bonusTaken(static_cast<size_t>(count), false);
  for (size_t w = 0; w < worlds.size(); ++w) {
    const std::string at = "_worlds/" + std::to_string(w);
    const auto& world = worlds[w];
    int64_t main = 0;
    // The upper limit shrinks as worlds take their stages. With 50 stages and a first world of 15,
    // the second may ask for 1 to 35; once none are left, the range is empty and a further world
    // is refused.
    if (!world.is_object() || !world.contains("stages") || !world["stages"].is_number_integer() ||
        !engine::JsonToInteger(world["stages"], 1, count - map.mainStages, main))
      return fail(at + "/stages", "expected the number of the world's main stages, from 1 to the " +
                                      std::to_string(count - map.mainStages) + " stages left in the list");
    WorldInfo info;
    // Read before the total is advanced below, so it is the index just after the previous world's
    // last main stage: 0 for the first world, 15 for the second if the first has 15.
    info.first = map.mainStages;
    info.count = static_cast<int>(main);
    // The world's optional texts: each absent stays empty, each present must be a text.
    struct OptionalText {
      const char* key;
      std::string WorldInfo::*field;
      const char* expected;
    };
    for (const OptionalText& t : {OptionalText{"name", &WorldInfo::name, "expected a text"},
                                  OptionalText{"theme", &WorldInfo::theme, "expected a music play list path"},
                                  OptionalText{"sky", &WorldInfo::sky, "expected a picture path"},
                                  OptionalText{"bars", &WorldInfo::bars, "expected a picture path"}}) {
      // Only an absent key is optional. One present with null is refused, since null is not a
      // text.
      if (!world.contains(t.key)) continue;
      if (!world[t.key].is_string()) return fail(at + "/" + t.key, t.expected);
      info.*t.field = world[t.key].get<std::string>();
    }
    map.mainStages += info.count;
    map.worlds.push_back(std::move(info));
  }
  // Bonus stages come after every main stage, so they are read once the main stages are all counted.
  for (size_t w = 0; w < worlds.size(); ++w) {
    // The first pass has established that each world is an object and pushed one WorldInfo for it,
    // so `w` indexes both lists alike.
    if (!worlds[w].contains("bonus")) continue;
    const std::string at = "_worlds/" + std::to_string(w) + "/bonus";
    const auto& doors = worlds[w]["bonus"];
    if (!doors.is_array()) return fail(at, "expected an array of {\"stage\", \"stars\"}");
    for (size_t d = 0; d < doors.size(); ++d) {
      const std::string door = at + "/" + std::to_string(d);
      int64_t stage = 0, stars = 0;
      // The lower limit keeps a main stage from also being a bonus stage. With 50 stages of which
      // 45 are main, 45 to 49 are accepted.
      if (!doors[d].is_object() || !doors[d].contains("stage") || !doors[d]["stage"].is_number_integer() ||
          !engine::JsonToInteger(doors[d]["stage"], map.mainStages, count - 1, stage))
        return fail(door + "/stage", "expected the index of a stage after the main stages (" +
                                         std::to_string(map.mainStages) + " to " + std::to_string(count - 1) +
                                         ")");
      if (bonusTaken[static_cast<size_t>(stage)]) return fail(door + "/stage", "a stage may open only once");
      if (!doors[d].contains("stars") || !doors[d]["stars"].is_number_integer() ||
          !engine::JsonToInteger(doors[d]["stars"], 0, std::numeric_limits<int32_t>::max(), stars))
        return fail(door + "/stars", "expected the world stars that open it");
      // Marked only after both numbers have passed; the range check above keeps the index inside
      // the flags.
      bonusTaken[static_cast<size_t>(stage)] = true;
      map.worlds[w].bonus.push_back({static_cast<int>(stage), static_cast<int>(stars)});
    }
  }
  // Every stage must be reachable through some world. With 45 main stages out of 50 and bonus
  // entries for 45 to 48, stage 49 fails the load here.
  for (int s = map.mainStages; s < count; ++s)
    if (!bonusTaken[static_cast<size_t>(s)])
      return fail("_worlds", "stage " + std::to_string(s) + " (" +
                                 stages[static_cast<size_t>(s)].get<std::string>() +
                                 ") is past the main stages and no world's bonus stage");
  return config;
}

}  // namespace velmora
