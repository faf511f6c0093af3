/*
 * Builds one JSON object per analytics call, with a "call" key naming the method and enum values
 * turned into text by the ToString overloads. Nothing is stored or written here, so a result
 * depends on the arguments alone.
 */
#include "engine/device/progression_analytics_client.h"

namespace engine {

const char* ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  // Reached only by a value outside the enum; with no default label, compilers can warn when a new
  // status lacks a case.
  return "?";
}

const char* ToString(AdAction action) {
  switch (action) {
    case AdAction::Show:
      return "Show";
    case AdAction::FailedShow:
      return "FailedShow";
    case AdAction::RewardReceived:
      return "RewardReceived";
  }
  return "?";
}

const char* ToString(AdType type) {
  switch (type) {
    case AdType::RewardedVideo:
      return "RewardedVideo";
    case AdType::Interstitial:
      return "Interstitial";
  }
  return "?";
}

namespace progression_calls {

nlohmann::json Start() { return {{"call", "Start"}}; }

nlohmann::json Design(const std::string& name) { return {{"call", "DesignEvent"}, {"name", name}}; }

// Only this overload writes the "value" key, so an event with value 0 stays distinct from one
// without a value.
nlohmann::json Design(const std::string& name, float value) {
  return {{"call", "DesignEvent"}, {"name", name}, {"value", value}};
}

nlohmann::json Progression(ProgressionStatus status, const std::string& level1) {
  // The inner braces make "levels" an array even for one name: "w1" gives ["w1"], so readers
  // handle one and two levels alike.
  return {{"call", "ProgressionEvent"}, {"status", ToString(status)}, {"levels", {level1}}};
}

nlohmann::json Progression(ProgressionStatus status, const std::string& level1, const std::string& level2) {
  return {{"call", "ProgressionEvent"}, {"status", ToString(status)}, {"levels", {level1, level2}}};
}

nlohmann::json Ad(AdAction action, AdType type, const std::string& adSdkName, const std::string& placement) {
  return {{"call", "AdEvent"},
          {"action", ToString(action)},
          {"type", ToString(type)},
          {"adSdkName", adSdkName},
          {"placement", placement}};
}

}  // namespace progression_calls

}  // namespace engine
