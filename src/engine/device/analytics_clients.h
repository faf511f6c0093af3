// Where game code gets the analytics service clients: one per service, the desktop ones unless a test (or a
// platform backend) installs others. State lives in Statics, so a fresh World starts with the desktop
// clients.
//
//   engine::AnalyticsClients::AppEvents().LogEvent("level_up", 1.0f, std::nullopt);
//   engine::AnalyticsClients::Use(std::make_shared<engine::ScriptedAppEventClient>());   // in a test
//
// Desktop clients append one JSON line per call to <data folder>/analytics/progression.jsonl and
// <data folder>/analytics/app-events.jsonl.
#pragma once

#include <memory>

#include "engine/device/app_event_client.h"
#include "engine/device/progression_analytics_client.h"

namespace engine {

/// Frames the desktop app-event service takes to answer a start, standing in for a network round trip.
inline constexpr int kDesktopAppEventStartFrames = 6;

class AnalyticsClients {
 public:
  static ProgressionAnalyticsClient& Progression();
  static AppEventClient& AppEvents();
  /// The installed app-event client itself, for a client that passes every call on to it.
  static std::shared_ptr<AppEventClient> AppEventsShared();
  static void Use(std::shared_ptr<ProgressionAnalyticsClient> client);
  static void Use(std::shared_ptr<AppEventClient> client);
};

std::shared_ptr<ProgressionAnalyticsClient> MakeDesktopProgressionAnalyticsClient();
/// Its start succeeds and calls back on the next frame (through DeviceCallbacks).
std::shared_ptr<AppEventClient> MakeDesktopAppEventClient();

}  // namespace engine
