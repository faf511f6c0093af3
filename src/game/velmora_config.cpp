#include "game/velmora_config.h"

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/statics.h"
#include "game/stage_data.h"

namespace velmora {

namespace {
struct ConfigCache {
  std::shared_ptr<const VelmoraConfig> instance;
};
}  // namespace

const VelmoraConfig* VelmoraConfig::Load() {
  ConfigCache& cache = engine::Statics<ConfigCache>();
  // An absent record is silently empty; a record that is there but broken is reported by the load.
  if (!cache.instance && engine::Resources::Exists(path, ".json"))
    cache.instance = engine::Resources::Load<VelmoraConfig>(path);
  return cache.instance.get();
}

std::shared_ptr<VelmoraConfig> VelmoraConfig::LoadAsset(const std::string& assetPath, std::string& error) {
  std::string text;
  if (!engine::Resources::ReadText(assetPath, ".json", text, error)) return nullptr;
  std::string file = engine::Resources::FileName(assetPath, ".json");
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = file + ": expected a JSON object";
    return nullptr;
  }
  auto fail = [&](const std::string& key, const std::string& what) {
    error = file + ": /" + key + ": " + what;
    return nullptr;
  };
  auto config = std::make_shared<VelmoraConfig>();
  config->_path = assetPath;
  if (!j.contains("_HPLimit") || !j["_HPLimit"].is_number_integer() || j["_HPLimit"].get<int>() <= 0)
    return fail("_HPLimit", "expected a whole number above 0");
  config->_HPLimit = j["_HPLimit"].get<int>();
  if (!j.contains("_jumpPoint") || !j["_jumpPoint"].is_number())
    return fail("_jumpPoint", "expected a number (negative: the life each launch costs)");
  config->_jumpPoint = j["_jumpPoint"].get<float>();
  if (!j.contains("_appleAddPoint") || !j["_appleAddPoint"].is_number())
    return fail("_appleAddPoint", "expected a number");
  config->_appleAddPoint = j["_appleAddPoint"].get<float>();
  if (!j.contains("_stageDatas") || !j["_stageDatas"].is_array() || j["_stageDatas"].empty())
    return fail("_stageDatas", "expected a non-empty array of stage template paths");
  const auto& stages = j["_stageDatas"];
  for (size_t i = 0; i < stages.size(); ++i) {
    std::string at = "_stageDatas/" + std::to_string(i);
    if (!stages[i].is_string()) return fail(at, "expected a stage template path");
    std::string stageError;
    auto stage = engine::Resources::Load<engine::Template>(stages[i].get<std::string>(), &stageError);
    if (!stage) return fail(at, stageError);
    const StageData* data = stage->RootPrototype<StageData>();
    if (!data) return fail(at, "the stage's root object has no StageData");
    if (data->id != static_cast<int>(i))
      return fail(at, "the stage's id is " + std::to_string(data->id) + "; it must equal its index " +
                          std::to_string(i));
    config->_stageDatas.push_back(std::move(stage));
  }
  return config;
}

}  // namespace velmora
