/*
 * Turns analytics calls into events on the engine's app-event client. The send methods choose an
 * event name and parameter, then go through LogAppEvent; its single-value overloads wrap the pair
 * in an EventParameters, and the last overload makes the one LogEvent call. Start-up is a
 * coroutine that starts the client if needed, waits frame by frame for its answer and then sets
 * isManagerInitialized. Sending does not look at that flag, so the order of start-up and events is
 * up to the caller.
 */
#include "analytics/app_event_analytics_manager.h"

#include <memory>

#include "analytics/app_event_analytics_const.h"
#include "analytics/persistent_service.h"
#include "analytics/zero_padded.h"
#include "engine/core/log.h"
#include "engine/device/analytics_clients.h"

namespace velmora {

namespace {

using C = AppEventAnalyticsConst;
using engine::EventParameters;

// One call reports one occurrence: nothing here batches repeats, so an event sent twice goes out
// twice.
constexpr float kCount = 1.0f;

// Looks the client up on each use, so no reference to it is held across the frames of the start
// task.
engine::AppEventClient& Sdk() { return engine::AnalyticsClients::AppEvents(); }

// Stages travel as text, so 42 is sent as "042"; the fixed width keeps text order equal to number
// order up to 999.
std::string StageText(int32_t stageNum) { return ZeroPadded(stageNum, 3); }
// Area 2, stage 15 gives "02_015". It goes out under the same ParameterStage as the plain stage
// text, so that parameter carries both forms.
std::string AreaStageText(int32_t areaNum, int32_t stageNum) {
  return ZeroPadded(areaNum, 2) + "_" + ZeroPadded(stageNum, 3);
}

}  // namespace

AppEventAnalyticsManager& AppEventAnalyticsManager::Instance() {
  return PersistentInstance<AppEventAnalyticsManager>();
}

void AppEventAnalyticsManager::OnCreate() { ClaimPersistentInstance(*this); }

// --- Initialisation --------------------------------------------------------------------------------------

engine::Task AppEventAnalyticsManager::_ManagerInitializeAsync(AsyncOperation operation) {
  // The updater shares its record with the caller's copy of the operation, so a flag set frames
  // later still shows in the caller's isDone().
  AsyncOperation::Updater updater(operation);
  if (isManagerInitialized) {
    updater.isSuccess(true);
    co_return;
  }
  // Other code may have started the service already; starting it twice is not allowed.
  if (!Sdk().IsInitialized()) {
    // Shared with the callback, which may outlive this task (the service may answer after we are destroyed).
    auto wait = std::make_shared<bool>(true);
    // The callback only ends the wait and carries no result. If it runs inside Start, the loop
    // below is never entered.
    Sdk().Start([wait] { *wait = false; });
    while (*wait) co_await engine::NextFrame{};
  }
  // The client's own state decides the outcome, which also covers the path that found it running
  // and skipped Start.
  if (Sdk().IsInitialized()) {
    isManagerInitialized = true;
    updater.isSuccess(true);
  } else {
    engine::Log::Error("AppEvent.Initialize failed");
    updater.isFail(true);
  }
}

void AppEventAnalyticsManager::StartAnalytics() {
  Sdk().Activate();
  // SendGameSessionStartEvent sends this same event, so with the flag on, a caller that also uses
  // that method reports two starts.
  if (isAutoSendSessionInfo) LogAppEvent(C::EventGameSessionEvent, C::ParameterState, C::ValueStart);
}

// --- Sending ---------------------------------------------------------------------------------------------

void AppEventAnalyticsManager::LogAppEvent(const std::string& name, const std::string& valueName,
                                           const std::string& valueStr) {
  // Two arguments select the optional overload, so this does not call itself.
  LogAppEvent(name, EventParameters{{valueName, valueStr}});
}

void AppEventAnalyticsManager::LogAppEvent(const std::string& name, const std::string& valueName,
                                           float valueStr) {
  LogAppEvent(name, EventParameters{{valueName, valueStr}});
}

// An empty optional means no parameters at all; a present but empty set is passed on as it is.
void AppEventAnalyticsManager::LogAppEvent(const std::string& name,
                                           const std::optional<EventParameters>& param) {
  Sdk().LogEvent(name, kCount, param);
}

// --- Free-form events ------------------------------------------------------------------------------------

void AppEventAnalyticsManager::SendEvent(const std::string& name) { LogAppEvent(name, std::nullopt); }

// Builds the parameters itself because the single-value LogAppEvent takes only text or float:
// through float, 16,777,217 would become 16,777,216.
void AppEventAnalyticsManager::SendEvent(const std::string& name, const std::string& valueName,
                                         int32_t value) {
  LogAppEvent(name, EventParameters{{valueName, value}});
}

// Avoids the float overload for the same reason, with far more digits at stake in 64 bits.
void AppEventAnalyticsManager::SendEvent(const std::string& name, const std::string& valueName,
                                         int64_t value) {
  LogAppEvent(name, EventParameters{{valueName, value}});
}

void AppEventAnalyticsManager::SendEvent(const std::string& name, const std::string& valueName, float value) {
  LogAppEvent(name, EventParameters{{valueName, value}});
}

// Going through the float overload would cut about 16 significant digits to about 7.
void AppEventAnalyticsManager::SendEvent(const std::string& name, const std::string& valueName,
                                         double value) {
  LogAppEvent(name, EventParameters{{valueName, value}});
}

void AppEventAnalyticsManager::SendEvent(const std::string& name, const std::string& valueName,
                                         const std::string& value) {
  LogAppEvent(name, valueName, value);
}

// The set arrives as a present optional even when empty, unlike the name-only SendEvent, which
// passes std::nullopt.
void AppEventAnalyticsManager::SendEvent(const std::string& name, const EventParameters& param) {
  LogAppEvent(name, param);
}

// --- Session ---------------------------------------------------------------------------------------------

void AppEventAnalyticsManager::SendGameSessionStartEvent() {
  LogAppEvent(C::EventGameSessionEvent, C::ParameterState, C::ValueStart);
}

// Start and quit share one event and parameter; only the value tells them apart.
void AppEventAnalyticsManager::SendGameSessionQuitEvent() {
  LogAppEvent(C::EventGameSessionEvent, C::ParameterState, C::ValueQuit);
}

// NaN fails the test time > 0 and so takes the zero branch; a test for time < 0 would let it
// through. For example, -2.5 sends 0 and 93.5 sends 93.5.
void AppEventAnalyticsManager::SendGameSessionTimeEvent(float time) {
  // A negative (or NaN) play time goes out as zero rather than as a nonsense duration.
  LogAppEvent(C::EventGameSessionTime, C::ParameterTime, time > 0 ? time : 0.0f);
}

// --- Stages ----------------------------------------------------------------------------------------------

void AppEventAnalyticsManager::SendGameStageStartEvent() {
  // Without a stage, start, clear and over share this event and differ in the value. The overloads
  // with a stage use a separate event for each outcome and send the stage as the value.
  LogAppEvent(C::EventGameStagePlay, C::ParameterPlay, C::ValueGameStart);
}

void AppEventAnalyticsManager::SendGameStageStartEvent(int32_t stageNum) {
  LogAppEvent(C::EventGameStageStart, C::ParameterStage, StageText(stageNum));
}

// Both arguments are int32_t, so swapping them still compiles: area 2, stage 15 would go out as
// "15_002".
void AppEventAnalyticsManager::SendGameStageStartEvent(int32_t areaNum, int32_t stageNum) {
  LogAppEvent(C::EventGameStageStart, C::ParameterStage, AreaStageText(areaNum, stageNum));
}

// The name is sent unpadded: "7" stays "7" while the number 7 becomes "007", so mixing the
// overloads splits one stage into two values.
void AppEventAnalyticsManager::SendGameStageStartEvent(const std::string& stageName) {
  LogAppEvent(C::EventGameStageStart, C::ParameterStage, stageName);
}

void AppEventAnalyticsManager::SendGameStageClearEvent() {
  LogAppEvent(C::EventGameStagePlay, C::ParameterPlay, C::ValueGameClear);
}

void AppEventAnalyticsManager::SendGameStageClearEvent(int32_t stageNum) {
  LogAppEvent(C::EventGameStageClear, C::ParameterStage, StageText(stageNum));
}

// Uses the same formatter as the start event, so a stage's start and clear carry equal text and
// can be matched.
void AppEventAnalyticsManager::SendGameStageClearEvent(int32_t areaNum, int32_t stageNum) {
  LogAppEvent(C::EventGameStageClear, C::ParameterStage, AreaStageText(areaNum, stageNum));
}

void AppEventAnalyticsManager::SendGameStageClearEvent(const std::string& stageName) {
  LogAppEvent(C::EventGameStageClear, C::ParameterStage, stageName);
}

// No record is kept of a start, so an over event goes out whether or not one came before it.
void AppEventAnalyticsManager::SendGameStageOverEvent() {
  LogAppEvent(C::EventGameStagePlay, C::ParameterPlay, C::ValueGameOver);
}

void AppEventAnalyticsManager::SendGameStageOverEvent(int32_t stageNum) {
  LogAppEvent(C::EventGameStageOver, C::ParameterStage, StageText(stageNum));
}

void AppEventAnalyticsManager::SendGameStageOverEvent(int32_t areaNum, int32_t stageNum) {
  LogAppEvent(C::EventGameStageOver, C::ParameterStage, AreaStageText(areaNum, stageNum));
}

void AppEventAnalyticsManager::SendGameStageOverEvent(const std::string& stageName) {
  LogAppEvent(C::EventGameStageOver, C::ParameterStage, stageName);
}

// --- Rewarded advertisements -----------------------------------------------------------------------------

void AppEventAnalyticsManager::SendGameRewardedAdImpressionEvent() {
  // Without a placement, the outcomes share one event and differ in ParameterState; with one, each
  // outcome has its own event.
  LogAppEvent(C::EventGameAdRewarded, C::ParameterState, C::ValueImpression);
}

// An alternative to the overload above, not an addition: calling both reports one advertisement
// under two events.
void AppEventAnalyticsManager::SendGameRewardedAdImpressionEvent(const std::string& placementName) {
  LogAppEvent(C::EventGameAdRewardedImpression, C::ParameterPlacement, placementName);
}

void AppEventAnalyticsManager::SendGameRewardedAdCloseEvent() {
  LogAppEvent(C::EventGameAdRewarded, C::ParameterState, C::ValueClose);
}

void AppEventAnalyticsManager::SendGameRewardedAdCloseEvent(const std::string& placementName) {
  LogAppEvent(C::EventGameAdRewardedClose, C::ParameterPlacement, placementName);
}

void AppEventAnalyticsManager::SendGameRewardedAdCancelEvent() {
  LogAppEvent(C::EventGameAdRewarded, C::ParameterState, C::ValueCancel);
}

void AppEventAnalyticsManager::SendGameRewardedAdCancelEvent(const std::string& placementName) {
  LogAppEvent(C::EventGameAdRewardedCancel, C::ParameterPlacement, placementName);
}

void AppEventAnalyticsManager::SendGameRewardedAdFailEvent() {
  LogAppEvent(C::EventGameAdRewarded, C::ParameterState, C::ValueFail);
}

// The name lacks the "Game" of its siblings but overrides an interface method, so it cannot be
// renamed here alone.
void AppEventAnalyticsManager::SendRewardedAdFailEvent(const std::string& placementName) {
  LogAppEvent(C::EventGameAdRewardedFail, C::ParameterPlacement, placementName);
}

// --- Interstitial advertisements -------------------------------------------------------------------------

void AppEventAnalyticsManager::SendGameInterstitialAdImpressionEvent() {
  // The state values are those of rewarded advertisements, so the event name alone separates the
  // two kinds.
  LogAppEvent(C::EventGameAdInterstitial, C::ParameterState, C::ValueImpression);
}

// The placement is not checked, so an empty name goes out as an empty value.
void AppEventAnalyticsManager::SendGameInterstitialAdImpressionEvent(const std::string& placementName) {
  LogAppEvent(C::EventGameAdInterstitialImpression, C::ParameterPlacement, placementName);
}

void AppEventAnalyticsManager::SendGameInterstitialAdCloseEvent() {
  LogAppEvent(C::EventGameAdInterstitial, C::ParameterState, C::ValueClose);
}

void AppEventAnalyticsManager::SendGameInterstitialAdCloseEvent(const std::string& placementName) {
  LogAppEvent(C::EventGameAdInterstitialClose, C::ParameterPlacement, placementName);
}

void AppEventAnalyticsManager::SendGameInterstitialAdFailEvent() {
  LogAppEvent(C::EventGameAdInterstitial, C::ParameterState, C::ValueFail);
}

void AppEventAnalyticsManager::SendGameInterstitialAdFailEvent(const std::string& placementName) {
  LogAppEvent(C::EventGameAdInterstitialFail, C::ParameterPlacement, placementName);
}

// --- Shops -----------------------------------------------------------------------------------------------

void AppEventAnalyticsManager::SendGameItemShopOpenEvent() {
  // The event name is the same with or without a scene, unlike stages and advertisements; only the
  // parameter is left out.
  LogAppEvent(C::EventGameItemShopOpen, std::nullopt);
}

void AppEventAnalyticsManager::SendGameItemShopOpenEvent(const std::string& sceneName) {
  LogAppEvent(C::EventGameItemShopOpen, C::ParameterScene, sceneName);
}

// Carries one item name and no quantity, so several items need several calls.
void AppEventAnalyticsManager::SendGameItemShopBuyEvent(const std::string& itemName) {
  LogAppEvent(C::EventGameItemShopBuy, C::ParameterItem, itemName);
}

void AppEventAnalyticsManager::SendGameTradeShopOpenEvent() {
  LogAppEvent(C::EventGameTradeShopOpen, std::nullopt);
}

void AppEventAnalyticsManager::SendGameTradeShopOpenEvent(const std::string& sceneName) {
  LogAppEvent(C::EventGameTradeShopOpen, C::ParameterScene, sceneName);
}

// Shares ParameterItem with the item shop, so the event name alone shows which shop made the sale.
void AppEventAnalyticsManager::SendGameTradeShopBuyEvent(const std::string& itemName) {
  LogAppEvent(C::EventGameTradeShopBuy, C::ParameterItem, itemName);
}

}  // namespace velmora
