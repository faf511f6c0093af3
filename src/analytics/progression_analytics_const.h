// The texts that ProgressionAnalyticsManager sends: event names, parameter names and values, joined into
// design event names such as "GameStagePlay:play:Game Start".
#pragma once

namespace velmora {

// Holds the vocabulary from which design event names are built: an event, then a parameter, then
// sometimes a value. The manager joins these with colons, so session start becomes
// "GameSessionEvent:state:Start". The time event stops at its parameter because its value travels
// as a number, and the shop names are sent alone. Changing a text changes the event name the
// service receives.
struct ProgressionAnalyticsConst {
  static constexpr const char* EventGameSessionEvent = "GameSessionEvent";
  static constexpr const char* EventGameSessionTime = "GameSessionTime";
  static constexpr const char* EventGameStagePlay = "GameStagePlay";
  static constexpr const char* EventGameItemShopOpen = "GameItemShopOpen";
  static constexpr const char* EventGameTradeShopOpen = "GameTradeShopOpen";
  static constexpr const char* EventGameAdInterstitial = "GameAdInterstitial";
  static constexpr const char* EventGameAdRewarded = "GameAdRewarded";
  static constexpr const char* ParameterPlay = "play";
  static constexpr const char* ParameterState = "state";
  static constexpr const char* ParameterTime = "time";
  static constexpr const char* ValueGameStart = "Game Start";
  static constexpr const char* ValueGameClear = "Game Clear";
  static constexpr const char* ValueGameOver = "Game Over";
  static constexpr const char* ValueImpression = "Impression";
  static constexpr const char* ValueStart = "Start";
  static constexpr const char* ValueQuit = "Quit";
};

}  // namespace velmora
