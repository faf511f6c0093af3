/*
 * Converts event values to JSON, the map overload going through the single-value one for its
 * entries.
 */
#include "engine/device/event_parameters.h"

#include <nlohmann/json.hpp>

namespace engine {

nlohmann::json ToJson(const EventValue& value) {
  return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

nlohmann::json ToJson(const EventParameters& parameters) {
  // Starting from an object makes an empty map give {} rather than null.
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : parameters) out[key] = ToJson(value);
  return out;
}

}  // namespace engine
