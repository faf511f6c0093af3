// A progression-analytics client for tests: keeps every call, in order, as the JSON object the desktop client
// would write (see progression_calls).
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/device/progression_analytics_client.h"

namespace engine {

// Each override appends exactly one entry, so positions in the list give the order across all
// kinds of call. Nothing is checked or refused: an event sent before Start is recorded too, which
// lets a test see the wrong order.
class RecordingProgressionAnalyticsClient : public ProgressionAnalyticsClient {
 public:
  void Start() override { calls.push_back(progression_calls::Start()); }
  void DesignEvent(const std::string& name) override { calls.push_back(progression_calls::Design(name)); }
  void DesignEvent(const std::string& name, float value) override {
    calls.push_back(progression_calls::Design(name, value));
  }
  void ProgressionEvent(ProgressionStatus status, const std::string& level1) override {
    calls.push_back(progression_calls::Progression(status, level1));
  }
  void ProgressionEvent(ProgressionStatus status, const std::string& level1,
                        const std::string& level2) override {
    calls.push_back(progression_calls::Progression(status, level1, level2));
  }
  void AdEvent(AdAction action, AdType type, const std::string& adSdkName,
               const std::string& placement) override {
    calls.push_back(progression_calls::Ad(action, type, adSdkName, placement));
  }

  // Only grows here, so a test that looks at one phase must clear it or remember its size first.
  std::vector<nlohmann::json> calls;
};

}  // namespace engine
