// IAnalytics: the analytics facet of a backend service, with the game's fixed vocabulary of events. Each
// service wrapper maps every operation to what its own service records; the operations report nothing back
// and send whether or not the facet is initialised. Stage and area numbers are 32-bit signed integers.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "analytics/async_operation.h"
#include "engine/device/event_parameters.h"

namespace velmora {

/// Raised to the caller by an operation that a service cannot express.
class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;

  /// Analytics initialisation has completed.
  virtual bool isInitialized() const = 0;
  /// Starts analytics, starting the service first when needed. After a success, later calls succeed at once
  /// and send nothing.
  virtual AsyncOperation InitializeAsync() = 0;

  // Free-form events: a name alone, a name with one named value, or a name with several named values.
  virtual void SendEvent(const std::string& name) = 0;
  virtual void SendEvent(const std::string& name, const std::string& valueName, int32_t value) = 0;
  virtual void SendEvent(const std::string& name, const std::string& valueName, int64_t value) = 0;
  virtual void SendEvent(const std::string& name, const std::string& valueName, float value) = 0;
  virtual void SendEvent(const std::string& name, const std::string& valueName, double value) = 0;
  virtual void SendEvent(const std::string& name, const std::string& valueName, const std::string& value) = 0;
  virtual void SendEvent(const std::string& name, const engine::EventParameters& param) = 0;

  // A play session: started, ended, and how long it lasted (seconds).
  virtual void SendGameSessionStartEvent() = 0;
  virtual void SendGameSessionQuitEvent() = 0;
  virtual void SendGameSessionTimeEvent(float time) = 0;

  // An attempt at a stage started, was cleared, or failed: with no stage, a stage number, an area and a stage
  // number, or a stage name.
  virtual void SendGameStageStartEvent() = 0;
  virtual void SendGameStageStartEvent(int32_t stageNum) = 0;
  virtual void SendGameStageStartEvent(int32_t areaNum, int32_t stageNum) = 0;
  virtual void SendGameStageStartEvent(const std::string& stageName) = 0;
  virtual void SendGameStageClearEvent() = 0;
  virtual void SendGameStageClearEvent(int32_t stageNum) = 0;
  virtual void SendGameStageClearEvent(int32_t areaNum, int32_t stageNum) = 0;
  virtual void SendGameStageClearEvent(const std::string& stageName) = 0;
  virtual void SendGameStageOverEvent() = 0;
  virtual void SendGameStageOverEvent(int32_t stageNum) = 0;
  virtual void SendGameStageOverEvent(int32_t areaNum, int32_t stageNum) = 0;
  virtual void SendGameStageOverEvent(const std::string& stageName) = 0;

  // Rewarded advertisements: shown; closed after being watched (reward earned); closed early (no reward);
  // failed to show. The fail-with-placement operation is named without "Game".
  virtual void SendGameRewardedAdImpressionEvent() = 0;
  virtual void SendGameRewardedAdImpressionEvent(const std::string& placementName) = 0;
  virtual void SendGameRewardedAdCloseEvent() = 0;
  virtual void SendGameRewardedAdCloseEvent(const std::string& placementName) = 0;
  virtual void SendGameRewardedAdCancelEvent() = 0;
  virtual void SendGameRewardedAdCancelEvent(const std::string& placementName) = 0;
  virtual void SendGameRewardedAdFailEvent() = 0;
  virtual void SendRewardedAdFailEvent(const std::string& placementName) = 0;

  // Interstitial advertisements: shown, closed, failed to show.
  virtual void SendGameInterstitialAdImpressionEvent() = 0;
  virtual void SendGameInterstitialAdImpressionEvent(const std::string& placementName) = 0;
  virtual void SendGameInterstitialAdCloseEvent() = 0;
  virtual void SendGameInterstitialAdCloseEvent(const std::string& placementName) = 0;
  virtual void SendGameInterstitialAdFailEvent() = 0;
  virtual void SendGameInterstitialAdFailEvent(const std::string& placementName) = 0;

  // Shops: opened (from the named scene), an item bought.
  virtual void SendGameItemShopOpenEvent() = 0;
  virtual void SendGameItemShopOpenEvent(const std::string& sceneName) = 0;
  virtual void SendGameItemShopBuyEvent(const std::string& itemName) = 0;
  virtual void SendGameTradeShopOpenEvent() = 0;
  virtual void SendGameTradeShopOpenEvent(const std::string& sceneName) = 0;
  virtual void SendGameTradeShopBuyEvent(const std::string& itemName) = 0;
};

}  // namespace velmora
