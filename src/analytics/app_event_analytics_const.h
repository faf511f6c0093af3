// The texts that AppEventAnalyticsManager sends: app event names, parameter names and values.
#pragma once

namespace velmora {

// Fixed vocabulary for the events. Most subjects come in two shapes: a general event whose
// parameter value tells the outcome, such as game_stage_play with play = "Game Clear", and an
// event per outcome whose parameter tells which stage or placement, such as game_stage_clear with
// stage = "012". The service receives these texts as they stand, so editing one changes the name
// under which its figures arrive.
struct AppEventAnalyticsConst {
  static constexpr const char* EventGameSessionEvent = "game_session_event";
  static constexpr const char* EventGameSessionTime = "game_session_time";
  // General stage event, sent with ParameterPlay and one of the three ValueGame texts; the three
  // stage events after it carry ParameterStage instead.
  static constexpr const char* EventGameStagePlay = "game_stage_play";
  static constexpr const char* EventGameStageStart = "game_stage_start";
  static constexpr const char* EventGameStageOver = "game_stage_over";
  static constexpr const char* EventGameStageClear = "game_stage_clear";
  static constexpr const char* EventGameItemShopOpen = "game_item_shop_open";
  static constexpr const char* EventGameItemShopBuy = "game_item_shop_buy";
  static constexpr const char* EventGameTradeShopOpen = "game_trade_shop_open";
  static constexpr const char* EventGameTradeShopBuy = "game_trade_shop_buy";
  // Sent with ParameterState when no placement is given; the longer names after it go with
  // ParameterPlacement.
  static constexpr const char* EventGameAdInterstitial = "game_ad_interstitial";
  static constexpr const char* EventGameAdInterstitialImpression = "game_ad_interstitial_impression";
  static constexpr const char* EventGameAdInterstitialFail = "game_ad_interstitial_fail";
  static constexpr const char* EventGameAdInterstitialClose = "game_ad_interstitial_close";
  static constexpr const char* EventGameAdRewarded = "game_ad_rewarded";
  static constexpr const char* EventGameAdRewardedImpression = "game_ad_rewarded_impression";
  static constexpr const char* EventGameAdRewardedFail = "game_ad_rewarded_fail";
  static constexpr const char* EventGameAdRewardedCancel = "game_ad_rewarded_cancel";
  /// A rewarded advertisement watched to the end, with its placement (named like the interstitial close).
  static constexpr const char* EventGameAdRewardedClose = "game_ad_rewarded_close";
  static constexpr const char* ParameterPlay = "play";
  static constexpr const char* ParameterStage = "stage";
  static constexpr const char* ParameterScene = "scene";
  static constexpr const char* ParameterPlacement = "placement";
  static constexpr const char* ParameterItem = "item";
  static constexpr const char* ParameterState = "state";
  static constexpr const char* ParameterTime = "time";
  // These three go with ParameterPlay; the values from ValueImpression on go with ParameterState.
  static constexpr const char* ValueGameStart = "Game Start";
  static constexpr const char* ValueGameClear = "Game Clear";
  static constexpr const char* ValueGameOver = "Game Over";
  static constexpr const char* ValueImpression = "Impression";
  static constexpr const char* ValueClose = "Close";
  static constexpr const char* ValueCancel = "Cancel";
  static constexpr const char* ValueFail = "Fail";
  // Start and Quit are the two states of game_session_event.
  static constexpr const char* ValueStart = "Start";
  static constexpr const char* ValueQuit = "Quit";
};

}  // namespace velmora
