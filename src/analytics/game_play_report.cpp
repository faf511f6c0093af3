/*
 * Forwards the game model's play reports along two separate paths. Attempt calls go straight to
 * PlayData, which applies its own sharing check, while stage events go to both analytics wrappers
 * through one helper that skips a wrapper not yet ready. Connect is a frame-driven task that makes
 * the wrappers ready, and it shares no state with the reporting methods.
 */
#include "analytics/game_play_report.h"

#include <memory>
#include <string>

#include "analytics/app_event_analytics_manager.h"
#include "analytics/play_data.h"
#include "analytics/progression_analytics_manager.h"
#include "analytics/tracking_consent.h"
#include "engine/core/log.h"

namespace velmora {

namespace {

// The readiness check has to sit here because the IAnalytics operations send even when the facet
// is not initialised.
template <class Send>
void Report(Send send) {
  for (IAnalytics* analytics : {ProgressionAnalyticsManager::Instance().AsAnalytics(),
                                AppEventAnalyticsManager::Instance().AsAnalytics()})
    if (analytics && analytics->isInitialized()) send(*analytics);
}

PlayData::Result ResultOf(AttemptResult result) {
  switch (result) {
    case AttemptResult::Clear:
      return PlayData::Result::Clear;
    case AttemptResult::Failure:
      return PlayData::Result::Failure;
    case AttemptResult::Quit:
      break;
  }
  // Quit shares this return with any value outside the enum, so the function always yields a
  // result.
  return PlayData::Result::Quit;
}

}  // namespace

engine::Task GamePlayReport::Connect() {
  if (TrackingConsent::IsTrackingAuthorizationRequired()) {
    // The answer may come at any time; the callback only raises a flag that this task reads once a frame.
    auto authorization = std::make_shared<bool>(false);
    // The flag is shared with the callback, so it stays valid even if this task is destroyed
    // before the answer comes.
    TrackingConsent::RequestTrackingAuthorization([authorization](int32_t) { *authorization = true; });
    while (!*authorization) co_await engine::NextFrame{};
  }
  ProgressionAnalyticsManager::Instance().AsManager().InitializeAsync();
  AsyncOperation progressionSync = ProgressionAnalyticsManager::Instance().AsAnalytics()->InitializeAsync();
  AsyncOperation sync = AppEventAnalyticsManager::Instance().AsAnalytics()->InitializeAsync();
  while (!sync.isDone()) co_await engine::NextFrame{};
  // Nothing waited for this operation, so the line shows its state at this moment.
  engine::Log::Info(std::string("Progression:") + (progressionSync.isSuccess() ? "True" : "False"));
  engine::Log::Info(std::string("AppEvent:") + (sync.isSuccess() ? "True" : "False"));
}

void GamePlayReport::AttemptStart(int area, int stage) { PlayData::AttemptStart(area, stage); }
bool GamePlayReport::AttemptOpen() const { return PlayData::AttemptOpen(); }
void GamePlayReport::AttemptEnd(AttemptResult result, int apples, float life, const std::string& quit) {
  PlayData::AttemptEnd(ResultOf(result), apples, life, quit);
}
void GamePlayReport::Launch() { PlayData::Launch(); }
void GamePlayReport::StageStart(int stage) {
  Report([stage](IAnalytics& a) { a.SendGameStageStartEvent(stage); });
}
void GamePlayReport::StageClear(int stage) {
  Report([stage](IAnalytics& a) { a.SendGameStageClearEvent(stage); });
}
void GamePlayReport::StageOver(int stage) {
  Report([stage](IAnalytics& a) { a.SendGameStageOverEvent(stage); });
}

}  // namespace velmora
