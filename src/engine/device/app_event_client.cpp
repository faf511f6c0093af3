/*
 * Turns a recorded app event into JSON.
 */
#include "engine/device/app_event_client.h"

namespace engine {

nlohmann::json ToJson(const AppEventRecord& event) {
  nlohmann::json line = {{"call", "LogEvent"}, {"name", event.name}};
  // Tests presence, not value: a count of 0 is written as 0.0, an absent one as null.
  line["count"] = event.count ? nlohmann::json(*event.count) : nlohmann::json(nullptr);
  line["parameters"] = event.parameters ? ToJson(*event.parameters) : nlohmann::json(nullptr);
  return line;
}

}  // namespace engine
