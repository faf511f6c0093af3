// The named values that travel with an analytics event: texts, 32- and 64-bit integers, 32- and 64-bit
// floats. A plain value type shared by the game's analytics interface and the app-event client, so a caller's
// map can reach the client unchanged.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>

namespace engine {

using EventValue = std::variant<std::string, int32_t, int64_t, float, double>;
/// Enumerated in key order.
using EventParameters = std::map<std::string, EventValue>;

nlohmann::json ToJson(const EventValue& value);
nlohmann::json ToJson(const EventParameters& parameters);

}  // namespace engine
