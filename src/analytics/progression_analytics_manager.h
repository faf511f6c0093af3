// ProgressionAnalyticsManager: the analytics wrapper for the progression-analytics service. It starts the
// service (at once: the service reports nothing back, so both initialisations are done when they return and
// never fail) and maps each IAnalytics event to a design event (name parts joined with ":", each part at most
// 64 UTF-16 units, else the event is dropped), a progression event (levels "NonArea"/"Area03" and "Stage007")
// or an ad event. The shop operations with a scene or item name are not supported and throw
// NotImplementedError. A persistent singleton; a scene may provide one with its own adSdkName and
// isAutoSendSessionInfo.
//
// At the game scene's start-up:
//   ProgressionAnalyticsManager::Instance().AsManager().InitializeAsync();
//   AsyncOperation progressionSync =
//   ProgressionAnalyticsManager::Instance().AsAnalytics()->InitializeAsync();
#pragma once

#include <string>
#include <vector>

#include "analytics/analytics_wrapper.h"

namespace velmora {

class ProgressionAnalyticsManager : public AnalyticsWrapper {
 public:
  /// The name of the advertising service, sent with every ad event. Authored.
  std::string adSdkName = "undefined";

  static constexpr const char* kObjectName = "ProgressionAnalyticsManager";
  static ProgressionAnalyticsManager& Instance();
  static void Describe(engine::Fields& f) {
    AnalyticsWrapper::Describe(f);
    f("adSdkName", &ProgressionAnalyticsManager::adSdkName);
  }

  void OnCreate() override;

 protected:
  engine::Task _ManagerInitializeAsync(AsyncOperation operation) override;
  void StartAnalytics() override;

  /// Nothing depends on it: it records that impression events have been asked for.
  bool isSubscribeImpression = false;
  /// Marks impressions as subscribed; this service has no impression subscription, so always false.
  bool CanSubscribeImpression();
  void SubscribeImpression();

  /// True when every part has at most 64 characters, counted in UTF-16 units as the service counts them.
  static bool CheckLength(const std::vector<std::string>& strs);
  /// The parts joined with ":" in `str`; false (and `str` empty) when a part is too long.
  static bool CreateSeparateEventName(const std::vector<std::string>& strs, std::string& str);
  /// A design event named from the parts; dropped without a message when a part is too long.
  void DesignEventSend(const std::vector<std::string>& name);
  void DesignEventSend(const std::vector<std::string>& name, float val);

 private:
  void SendEvent(const std::string& name) override;
  void SendEvent(const std::string& name, const std::string& valueName, int32_t value) override;
  void SendEvent(const std::string& name, const std::string& valueName, int64_t value) override;
  void SendEvent(const std::string& name, const std::string& valueName, float value) override;
  void SendEvent(const std::string& name, const std::string& valueName, double value) override;
  void SendEvent(const std::string& name, const std::string& valueName, const std::string& value) override;
  /// Every value must be a text; one that parses as a number is sent as the value of "name:key", any other
  /// as "name:key:text". A value of another type throws std::invalid_argument (earlier entries are sent).
  void SendEvent(const std::string& name, const engine::EventParameters& param) override;
  void SendGameSessionStartEvent() override;
  void SendGameSessionQuitEvent() override;
  void SendGameSessionTimeEvent(float time) override;
  void SendGameStageStartEvent() override;
  void SendGameStageStartEvent(int32_t stageNum) override;
  void SendGameStageStartEvent(int32_t areaNum, int32_t stageNum) override;
  void SendGameStageStartEvent(const std::string& stageName) override;
  void SendGameStageClearEvent() override;
  void SendGameStageClearEvent(int32_t stageNum) override;
  void SendGameStageClearEvent(int32_t areaNum, int32_t stageNum) override;
  void SendGameStageClearEvent(const std::string& stageName) override;
  void SendGameStageOverEvent() override;
  void SendGameStageOverEvent(int32_t stageNum) override;
  void SendGameStageOverEvent(int32_t areaNum, int32_t stageNum) override;
  void SendGameStageOverEvent(const std::string& stageName) override;
  void SendGameRewardedAdImpressionEvent() override;
  void SendGameRewardedAdImpressionEvent(const std::string& placementName) override;
  void SendGameRewardedAdCloseEvent() override;
  void SendGameRewardedAdCloseEvent(const std::string& placementName) override;
  void SendGameRewardedAdCancelEvent() override;
  void SendGameRewardedAdCancelEvent(const std::string& placementName) override;
  void SendGameRewardedAdFailEvent() override;
  void SendRewardedAdFailEvent(const std::string& placementName) override;
  void SendGameInterstitialAdImpressionEvent() override;
  void SendGameInterstitialAdImpressionEvent(const std::string& placementName) override;
  void SendGameInterstitialAdCloseEvent() override;
  void SendGameInterstitialAdCloseEvent(const std::string& placementName) override;
  void SendGameInterstitialAdFailEvent() override;
  void SendGameInterstitialAdFailEvent(const std::string& placementName) override;
  void SendGameItemShopOpenEvent() override;
  void SendGameItemShopOpenEvent(const std::string& sceneName) override;
  void SendGameItemShopBuyEvent(const std::string& itemName) override;
  void SendGameTradeShopOpenEvent() override;
  void SendGameTradeShopOpenEvent(const std::string& sceneName) override;
  void SendGameTradeShopBuyEvent(const std::string& itemName) override;
};

}  // namespace velmora
