// AppEventAnalyticsManager: the analytics wrapper for the app-event service. Its manager start waits for the
// service's answer (so its operation may stay pending for frames, or for ever if the service never answers)
// and fails, logging "AppEvent.Initialize failed", when the service is not up afterwards; the next
// initialisation then tries again. Analytics start marks the application as activated and sends the session
// start event. Each IAnalytics event becomes one app event with the count 1 and named parameters; stage
// numbers are written "007", area and stage "01_007". A persistent singleton; a scene may provide one.
//
// At the game scene's start-up (the one operation the start-up waits for):
//   AsyncOperation sync = AppEventAnalyticsManager::Instance().AsAnalytics()->InitializeAsync();
//   while (!sync.isDone()) co_await engine::NextFrame{};
#pragma once

#include <optional>
#include <string>

#include "analytics/analytics_wrapper.h"

namespace velmora {

class AppEventAnalyticsManager : public AnalyticsWrapper {
 public:
  static constexpr const char* kObjectName = "AppEventAnalyticsManager";
  static AppEventAnalyticsManager& Instance();
  static void Describe(engine::Fields& f) { AnalyticsWrapper::Describe(f); }

  void OnCreate() override;

 protected:
  engine::Task _ManagerInitializeAsync(AsyncOperation operation) override;
  void StartAnalytics() override;

  /// The app event `name` with the one parameter `valueName`.
  void LogAppEvent(const std::string& name, const std::string& valueName, const std::string& valueStr);
  void LogAppEvent(const std::string& name, const std::string& valueName, float valueStr);
  /// The app event `name` with `param` as its parameters, unchanged (none: no parameters).
  void LogAppEvent(const std::string& name, const std::optional<engine::EventParameters>& param);

 private:
  void SendEvent(const std::string& name) override;
  void SendEvent(const std::string& name, const std::string& valueName, int32_t value) override;
  void SendEvent(const std::string& name, const std::string& valueName, int64_t value) override;
  void SendEvent(const std::string& name, const std::string& valueName, float value) override;
  void SendEvent(const std::string& name, const std::string& valueName, double value) override;
  void SendEvent(const std::string& name, const std::string& valueName, const std::string& value) override;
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
