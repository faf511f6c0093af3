// The progression-analytics service's client: design events (a name, optionally a value), progression events
// (a status and one or two level names) and ad events. Fire and forget: nothing is reported back.
// The current client comes from AnalyticsClients; the desktop one appends each call to a JSON-lines file.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Show, FailedShow, RewardReceived };
enum class AdType { RewardedVideo, Interstitial };

const char* ToString(ProgressionStatus status);
const char* ToString(AdAction action);
const char* ToString(AdType type);

class ProgressionAnalyticsClient {
 public:
  virtual ~ProgressionAnalyticsClient() = default;

  /// Starts the service with its own settings. There is no completion report: it counts as started on return.
  virtual void Start() = 0;
  virtual void DesignEvent(const std::string& name) = 0;
  virtual void DesignEvent(const std::string& name, float value) = 0;
  virtual void ProgressionEvent(ProgressionStatus status, const std::string& level1) = 0;
  virtual void ProgressionEvent(ProgressionStatus status, const std::string& level1,
                                const std::string& level2) = 0;
  virtual void AdEvent(AdAction action, AdType type, const std::string& adSdkName,
                       const std::string& placement) = 0;
};

/// One call as a JSON object, {"call": "DesignEvent", "name": ..., "value": ...} and so on: the line format
/// of the desktop client and the record of the recording stand-in.
namespace progression_calls {
nlohmann::json Start();
nlohmann::json Design(const std::string& name);
nlohmann::json Design(const std::string& name, float value);
nlohmann::json Progression(ProgressionStatus status, const std::string& level1);
nlohmann::json Progression(ProgressionStatus status, const std::string& level1, const std::string& level2);
nlohmann::json Ad(AdAction action, AdType type, const std::string& adSdkName, const std::string& placement);
}  // namespace progression_calls

}  // namespace engine
