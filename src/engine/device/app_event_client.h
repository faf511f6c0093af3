// The app-event service's client: a start that reports its end through a callback, an activation mark, and
// app events (a name, an optional count and an optional parameter map). The current client comes from
// AnalyticsClients; the desktop one appends each call to a JSON-lines file and finishes its start a frame
// later.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/device/event_parameters.h"

namespace engine {

class AppEventClient {
 public:
  virtual ~AppEventClient() = default;

  /// Whether a start has finished successfully.
  virtual bool IsInitialized() const = 0;
  /// Starts the service with its own settings. `onComplete` is called once the start has finished, whether it
  /// succeeded or not (read IsInitialized to tell), possibly before Start returns, possibly never.
  virtual void Start(std::function<void()> onComplete) = 0;
  /// Marks the application as activated (opened by the user).
  virtual void Activate() = 0;
  virtual void LogEvent(const std::string& name, std::optional<float> count,
                        const std::optional<EventParameters>& parameters) = 0;
};

/// One logged app event, as the recording stand-in keeps it.
struct AppEventRecord {
  std::string name;
  std::optional<float> count;
  std::optional<EventParameters> parameters;
  bool operator==(const AppEventRecord&) const = default;
};

/// {"call": "LogEvent", "name": ..., "count": ..., "parameters": {...} or null}: the desktop client's line.
nlohmann::json ToJson(const AppEventRecord& event);

}  // namespace engine
