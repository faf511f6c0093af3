/*
 * Turns the game's analytics calls into three kinds of service call: design events, progression
 * events and ad events. Most design events pass through DesignEventSend, which joins the name
 * parts after checking their lengths, while stage and ad calls go straight to the client.
 * Overloads with less detail fill the gap with a fixed placeholder or use a design event instead.
 * Apart from the start-up and impression flags, sending keeps no state, so events are neither
 * queued nor retried here.
 */
#include "analytics/progression_analytics_manager.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "analytics/persistent_service.h"
#include "analytics/progression_analytics_const.h"
#include "analytics/zero_padded.h"
#include "engine/device/analytics_clients.h"

namespace velmora {

namespace {

using C = ProgressionAnalyticsConst;
using engine::AdAction;
using engine::AdType;
using engine::ProgressionStatus;

// The limit applies to each part separately, not to the joined name.
constexpr size_t kMaxPartLength = 64;
const char* const kNoPlacement = "undefined";

// The client is looked up at every use; this class keeps no reference to it between calls.
engine::ProgressionAnalyticsClient& Sdk() { return engine::AnalyticsClients::Progression(); }

// The stage and area builders are shared by the start, clear and over events, so one stage carries
// identical level names in all three. Changing a width here changes them together.
std::string StageLevel(int32_t stageNum) { return "Stage" + ZeroPadded(stageNum, 3); }
std::string AreaLevel(int32_t areaNum) { return "Area" + ZeroPadded(areaNum, 2); }
const char* const kNoArea = "NonArea";

/// Length in UTF-16 code units: one per code point, two for those outside the basic plane.
size_t Utf16Length(const std::string& text) {
  // For example, "é" is the bytes C3 A9: the first adds one and the second is skipped, giving 1.
  // An emoji such as F0 9F 98 80 adds two at its lead byte, giving 2. The text is taken to be
  // UTF-8 and is not validated.
  size_t units = 0;
  for (unsigned char byte : text) {
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte
    units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

/// A plain decimal number ("2.5", "-3", "+1e3", surrounded by spaces or not) as a finite float; anything else
/// (including "inf", "nan" and numbers out of float range) is a text.
std::optional<float> ParseNumber(const std::string& text) {
  // Only spaces and tabs are trimmed. A line break at either end stays in the range and makes the
  // value a text.
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  // A blank or empty text must leave here, since both positions are npos and cannot be used as
  // offsets.
  if (begin == std::string::npos) return std::nullopt;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  bool plus = *first == '+';  // from_chars takes no plus sign
  if (plus) ++first;
  // A lone "+" has nothing left after the sign is skipped, and the first character must not be
  // read from an empty range.
  if (first == last) return std::nullopt;
  char lead = *first;
  // Keeps out "inf" and "nan", which from_chars would accept, and also "+-3", because a minus is
  // allowed only when no plus was skipped.
  if (!(std::isdigit(static_cast<unsigned char>(lead)) || lead == '.' || (lead == '-' && !plus)))
    return std::nullopt;
  float value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // Each test catches a different case: "1e99" is out of float range, "2.5x" stops before the end,
  // and "-inf" passes the lead check but is not finite.
  if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

ProgressionAnalyticsManager& ProgressionAnalyticsManager::Instance() {
  return PersistentInstance<ProgressionAnalyticsManager>();
}

void ProgressionAnalyticsManager::OnCreate() { ClaimPersistentInstance(*this); }

// --- Initialisation --------------------------------------------------------------------------------------

engine::Task ProgressionAnalyticsManager::_ManagerInitializeAsync(AsyncOperation operation) {
  AsyncOperation::Updater updater(operation);
  // A repeated call skips the start but still reports success. The flag is set after Start
  // returns, so an exception from Start leaves it false and a later call can try again.
  if (!isManagerInitialized) {
    Sdk().Start();  // the service has no completion report: it counts as started on return
    isManagerInitialized = true;
  }
  updater.isSuccess(true);
  co_return;
}

void ProgressionAnalyticsManager::StartAnalytics() {
  // Sends the same parts as SendGameSessionStartEvent, so with the flag on, a caller that also
  // calls that method produces a second start event.
  if (isAutoSendSessionInfo) DesignEventSend({C::EventGameSessionEvent, C::ParameterState, C::ValueStart});
}

// --- Helpers ---------------------------------------------------------------------------------------------

bool ProgressionAnalyticsManager::CanSubscribeImpression() {
  SubscribeImpression();
  return false;
}

void ProgressionAnalyticsManager::SubscribeImpression() {
  if (!isSubscribeImpression) isSubscribeImpression = true;
}

bool ProgressionAnalyticsManager::CheckLength(const std::vector<std::string>& strs) {
  for (const std::string& part : strs)
    if (Utf16Length(part) > kMaxPartLength) return false;
  // Exactly 64 units still passes, and so does an empty list.
  return true;
}

bool ProgressionAnalyticsManager::CreateSeparateEventName(const std::vector<std::string>& strs,
                                                          std::string& str) {
  // Cleared before the check, so a refused name leaves no text from an earlier use of the string.
  str.clear();
  if (!CheckLength(strs)) return false;
  for (size_t i = 0; i < strs.size(); ++i) {
    // The parts "a", "b" and "c" become "a:b:c". A colon already inside a part is kept as it is
    // and cannot be told from a separator afterwards.
    if (i > 0) str += ':';
    str += strs[i];
  }
  return true;
}

// The length check lives on this path; code that calls the client's DesignEvent directly does not
// get it.
void ProgressionAnalyticsManager::DesignEventSend(const std::vector<std::string>& name) {
  std::string eventName;
  if (CreateSeparateEventName(name, eventName)) Sdk().DesignEvent(eventName);
}

void ProgressionAnalyticsManager::DesignEventSend(const std::vector<std::string>& name, float val) {
  std::string eventName;
  if (CreateSeparateEventName(name, eventName)) Sdk().DesignEvent(eventName, val);
}

// --- Free-form events ------------------------------------------------------------------------------------

void ProgressionAnalyticsManager::SendEvent(const std::string& name) { Sdk().DesignEvent(name); }

void ProgressionAnalyticsManager::SendEvent(const std::string& name, const std::string& valueName,
                                            int32_t value) {
  // The service value is a float, which holds whole numbers exactly only up to 16,777,216;
  // 16,777,217 goes out as 16,777,216.
  DesignEventSend({name, valueName}, static_cast<float>(value));
}

void ProgressionAnalyticsManager::SendEvent(const std::string& name, const std::string& valueName,
                                            int64_t value) {
  // The same float rounding applies, with wider gaps for larger values, so long identifiers or
  // timestamps lose their low digits.
  DesignEventSend({name, valueName}, static_cast<float>(value));
}

void ProgressionAnalyticsManager::SendEvent(const std::string& name, const std::string& valueName,
                                            float value) {
  DesignEventSend({name, valueName}, value);
}

void ProgressionAnalyticsManager::SendEvent(const std::string& name, const std::string& valueName,
                                            double value) {
  DesignEventSend({name, valueName}, static_cast<float>(value));
}

void ProgressionAnalyticsManager::SendEvent(const std::string& name, const std::string& valueName,
                                            const std::string& value) {
  // The text becomes a third name part, so a value over the length limit drops the whole event.
  // Unlike the parameter-map form, a numeric text such as "5" is not parsed and stays in the name.
  DesignEventSend({name, valueName, value});
}

void ProgressionAnalyticsManager::SendEvent(const std::string& name, const engine::EventParameters& param) {
  // Each entry goes out as its own event, so an empty map sends nothing at all, not even the bare
  // name.
  for (const auto& [key, value] : param) {
    const std::string* text = std::get_if<std::string>(&value);
    if (!text)
      throw std::invalid_argument("ProgressionAnalyticsManager.SendEvent: the value of \"" + key +
                                  "\" in \"" + name + "\" is not a text");
    // With the name "shop", the entry price = "2.5" sends "shop:price" with the value 2.5, while
    // item = "sword" sends "shop:item:sword".
    if (std::optional<float> number = ParseNumber(*text))
      DesignEventSend({name, key}, *number);
    else
      DesignEventSend({name, key, *text});
  }
}

// --- Session ---------------------------------------------------------------------------------------------

void ProgressionAnalyticsManager::SendGameSessionStartEvent() {
  DesignEventSend({C::EventGameSessionEvent, C::ParameterState, C::ValueStart});
}

void ProgressionAnalyticsManager::SendGameSessionQuitEvent() {
  // Differs from the start event only in the last part, so both sit under the same first two name
  // levels.
  DesignEventSend({C::EventGameSessionEvent, C::ParameterState, C::ValueQuit});
}

void ProgressionAnalyticsManager::SendGameSessionTimeEvent(float time) {
  // A negative (or NaN) play time goes out as zero rather than as a nonsense duration.
  DesignEventSend({C::EventGameSessionTime, C::ParameterTime}, time > 0 ? time : 0.0f);
}

// --- Stages ----------------------------------------------------------------------------------------------

void ProgressionAnalyticsManager::SendGameStageStartEvent() {
  // Without a stage number or name there is no level to report, so this form is a design event and
  // not a progression event.
  DesignEventSend({C::EventGameStagePlay, C::ParameterPlay, C::ValueGameStart});
}

void ProgressionAnalyticsManager::SendGameStageStartEvent(int32_t stageNum) {
  // The placeholder area keeps the stage in the second level, as in the form with an area: stage
  // 12 gives "NonArea" and "Stage012".
  Sdk().ProgressionEvent(ProgressionStatus::Start, kNoArea, StageLevel(stageNum));
}

void ProgressionAnalyticsManager::SendGameStageStartEvent(int32_t areaNum, int32_t stageNum) {
  // Area 3, stage 12 gives "Area03" and "Stage012".
  Sdk().ProgressionEvent(ProgressionStatus::Start, AreaLevel(areaNum), StageLevel(stageNum));
}

void ProgressionAnalyticsManager::SendGameStageStartEvent(const std::string& stageName) {
  // The caller's name is the only level and is passed on unchanged, without the length check that
  // design events get.
  Sdk().ProgressionEvent(ProgressionStatus::Start, stageName);
}

void ProgressionAnalyticsManager::SendGameStageClearEvent() {
  DesignEventSend({C::EventGameStagePlay, C::ParameterPlay, C::ValueGameClear});
}

void ProgressionAnalyticsManager::SendGameStageClearEvent(int32_t stageNum) {
  // The levels match those of the start event for the same number; only the status differs.
  Sdk().ProgressionEvent(ProgressionStatus::Complete, kNoArea, StageLevel(stageNum));
}

void ProgressionAnalyticsManager::SendGameStageClearEvent(int32_t areaNum, int32_t stageNum) {
  Sdk().ProgressionEvent(ProgressionStatus::Complete, AreaLevel(areaNum), StageLevel(stageNum));
}

void ProgressionAnalyticsManager::SendGameStageClearEvent(const std::string& stageName) {
  Sdk().ProgressionEvent(ProgressionStatus::Complete, stageName);
}

void ProgressionAnalyticsManager::SendGameStageOverEvent() {
  DesignEventSend({C::EventGameStagePlay, C::ParameterPlay, C::ValueGameOver});
}

void ProgressionAnalyticsManager::SendGameStageOverEvent(int32_t stageNum) {
  // A lost stage is reported as Fail under the same levels that its start used.
  Sdk().ProgressionEvent(ProgressionStatus::Fail, kNoArea, StageLevel(stageNum));
}

void ProgressionAnalyticsManager::SendGameStageOverEvent(int32_t areaNum, int32_t stageNum) {
  Sdk().ProgressionEvent(ProgressionStatus::Fail, AreaLevel(areaNum), StageLevel(stageNum));
}

void ProgressionAnalyticsManager::SendGameStageOverEvent(const std::string& stageName) {
  Sdk().ProgressionEvent(ProgressionStatus::Fail, stageName);
}

// --- Rewarded advertisements -----------------------------------------------------------------------------
// Impressions go out as design events; the service's ad events carry the other outcomes. A rewarded
// advertisement closed early counts as shown but not rewarded.

void ProgressionAnalyticsManager::SendGameRewardedAdImpressionEvent() {
  // Only sets a flag; the event below is sent whether or not it was set before.
  SubscribeImpression();
  DesignEventSend({C::EventGameAdRewarded, C::ParameterState, C::ValueImpression});
}

void ProgressionAnalyticsManager::SendGameRewardedAdImpressionEvent(const std::string&) {
  SendGameRewardedAdImpressionEvent();  // the service's impression event has no placement
}

void ProgressionAnalyticsManager::SendGameRewardedAdCloseEvent() {
  SendGameRewardedAdCloseEvent(kNoPlacement);
}

void ProgressionAnalyticsManager::SendGameRewardedAdCloseEvent(const std::string& placementName) {
  // Closing is the outcome that reports the reward, so it must be called only when the player has
  // earned it. An advertisement left early belongs to the cancel event.
  Sdk().AdEvent(AdAction::RewardReceived, AdType::RewardedVideo, adSdkName, placementName);
}

void ProgressionAnalyticsManager::SendGameRewardedAdCancelEvent() {
  SendGameRewardedAdCancelEvent(kNoPlacement);
}

void ProgressionAnalyticsManager::SendGameRewardedAdCancelEvent(const std::string& placementName) {
  Sdk().AdEvent(AdAction::Show, AdType::RewardedVideo, adSdkName, placementName);
}

void ProgressionAnalyticsManager::SendGameRewardedAdFailEvent() { SendRewardedAdFailEvent(kNoPlacement); }

// This name lacks the "Game" of its neighbours but overrides a base method, so it cannot be
// renamed here alone.
void ProgressionAnalyticsManager::SendRewardedAdFailEvent(const std::string& placementName) {
  Sdk().AdEvent(AdAction::FailedShow, AdType::RewardedVideo, adSdkName, placementName);
}

// --- Interstitial advertisements -------------------------------------------------------------------------

void ProgressionAnalyticsManager::SendGameInterstitialAdImpressionEvent() {
  SubscribeImpression();
  DesignEventSend({C::EventGameAdInterstitial, C::ParameterState, C::ValueImpression});
}

void ProgressionAnalyticsManager::SendGameInterstitialAdImpressionEvent(const std::string&) {
  // The placement is ignored here too, so impressions from different placements are counted
  // together.
  SendGameInterstitialAdImpressionEvent();
}

void ProgressionAnalyticsManager::SendGameInterstitialAdCloseEvent() {
  SendGameInterstitialAdCloseEvent(kNoPlacement);
}

void ProgressionAnalyticsManager::SendGameInterstitialAdCloseEvent(const std::string& placementName) {
  // An interstitial gives no reward, so closing one is reported as Show, the action that a
  // cancelled rewarded advertisement uses.
  Sdk().AdEvent(AdAction::Show, AdType::Interstitial, adSdkName, placementName);
}

void ProgressionAnalyticsManager::SendGameInterstitialAdFailEvent() {
  SendGameInterstitialAdFailEvent(kNoPlacement);
}

void ProgressionAnalyticsManager::SendGameInterstitialAdFailEvent(const std::string& placementName) {
  Sdk().AdEvent(AdAction::FailedShow, AdType::Interstitial, adSdkName, placementName);
}

// --- Shops -----------------------------------------------------------------------------------------------
// The service's design events have no place for a scene or an item, so those variants are refused loudly
// rather than sent without the detail the caller asked for.

void ProgressionAnalyticsManager::SendGameItemShopOpenEvent() { Sdk().DesignEvent(C::EventGameItemShopOpen); }

// Throws before anything is sent, so a caller that can do without the scene should use the form
// with no argument.
void ProgressionAnalyticsManager::SendGameItemShopOpenEvent(const std::string&) {
  throw NotImplementedError(
      "ProgressionAnalyticsManager.SendGameItemShopOpenEvent(sceneName) is not supported");
}

// Buying has no form without an item in this class, so every item-shop purchase reported here
// throws.
void ProgressionAnalyticsManager::SendGameItemShopBuyEvent(const std::string&) {
  throw NotImplementedError(
      "ProgressionAnalyticsManager.SendGameItemShopBuyEvent(itemName) is not supported");
}

void ProgressionAnalyticsManager::SendGameTradeShopOpenEvent() {
  // The name is a single constant, so it goes to the client without being joined or checked.
  Sdk().DesignEvent(C::EventGameTradeShopOpen);
}

void ProgressionAnalyticsManager::SendGameTradeShopOpenEvent(const std::string&) {
  throw NotImplementedError(
      "ProgressionAnalyticsManager.SendGameTradeShopOpenEvent(sceneName) is not supported");
}

// As with the item shop, there is no other form to fall back on, so callers that work with several
// analytics wrappers must expect the exception.
void ProgressionAnalyticsManager::SendGameTradeShopBuyEvent(const std::string&) {
  throw NotImplementedError(
      "ProgressionAnalyticsManager.SendGameTradeShopBuyEvent(itemName) is not supported");
}

}  // namespace velmora
