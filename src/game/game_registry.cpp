/*
 * Gathers the program's component types into one registry and packs the callbacks and view
 * settings that the game hands to the engine. RegisterGameComponents fills whatever registry its
 * caller passes, while GameRegistry runs it once on a registry of its own and then shares that one
 * as const. MakeGameHooks bundles the trace function, the window limits and CheckGameData, which
 * hands a fixed list of popup classes to PopupUtility. A new component class needs its line in the
 * first function, and a popup opened by class needs a place in that list too.
 */
#include "game/game_registry.h"

#include "analytics/app_event_analytics_manager.h"
#include "analytics/backend_manager.h"
#include "analytics/progression_analytics_manager.h"
#include "audio/music_player.h"
#include "audio/sonavo_bgm_stream.h"
#include "audio/sonavo_manager.h"
#include "audio/sonavo_se_stream.h"
#include "camera/camera_rooms.h"
#include "camera/camera_window.h"
#include "camera/follow_camera.h"
#include "camera/stage_preview.h"
#include "display/ending_popup.h"
#include "display/guage_viewer.h"
#include "display/handed_layout.h"
#include "display/hint_demo_popup.h"
#include "display/particle_player.h"
#include "display/pull_hint.h"
#include "display/result_popup.h"
#include "display/safe_area_fit.h"
#include "display/safe_area_panel.h"
#include "display/sound_caption.h"
#include "display/stage_label.h"
#include "engine/app/engine_components.h"
#include "game/game_scene_manager.h"
#include "game/game_trace.h"
#include "game/item_object.h"
#include "game/moving_platform.h"
#include "game/rabbit.h"
#include "game/rabbit_move.h"
#include "game/rabbit_rigidbody.h"
#include "game/spring_pad.h"
#include "game/stage_data.h"
#include "game/stage_gate.h"
#include "ui/button_se.h"
#include "ui/debug_button.h"
#include "ui/debug_object.h"
#include "ui/debug_popup.h"
#include "ui/fast_flick_scroll_rect.h"
#include "ui/input_setting.h"
#include "ui/now_loading_popup.h"
#include "ui/pause_button.h"
#include "ui/pause_popup.h"
#include "ui/popup_utility.h"
#include "ui/restart_button.h"
#include "ui/settings_popup.h"
#include "ui/simple_message_popup.h"
#include "ui/simple_popup.h"
#include "ui/simple_two_select_popup.h"
#include "ui/stage_select_popup.h"
#include "ui/title_scene_manager.h"
#include "vibration/vibrate_plugin_android.h"
#include "vibration/vibrate_plugin_dummy.h"
#include "vibration/vibrate_plugin_web.h"

namespace velmora {

// Adds to what the registry already holds and clears nothing, so a caller can go on adding types
// of its own afterwards. Each name is a string literal equal to the class name today; renaming a
// class in C++ does not change its string, so the two have to be kept in step by hand.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
  engine::RegisterEngineComponents(registry);
  registry.Add<StageData>("StageData");
  registry.Add<ItemObject>("ItemObject");
  registry.Add<GameSceneManager>("GameSceneManager");
  registry.Add<Rabbit>("Rabbit");
  registry.Add<RabbitMove>("RabbitMove");
  registry.Add<RabbitRigidbody>("RabbitRigidbody");
  registry.Add<SpringPad>("SpringPad");
  registry.Add<MovingPlatform>("MovingPlatform");
  registry.Add<StageGate>("StageGate");
  registry.Add<StageKey>("StageKey");
  registry.Add<FollowCamera>("FollowCamera");
  registry.Add<CameraWindow>("CameraWindow");
  registry.Add<CameraRooms>("CameraRooms");
  registry.Add<StagePreview>("StagePreview");
  registry.Add<GuageViewer>("GuageViewer");
  registry.Add<HandedLayout>("HandedLayout");
  registry.Add<SoundCaption>("SoundCaption");
  registry.Add<ResultPopup>("ResultPopup");
  registry.Add<HintDemoPopup>("HintDemoPopup");
  registry.Add<StageLabel>("StageLabel");
  registry.Add<PullHint>("PullHint");
  registry.Add<ParticlePlayer>("ParticlePlayer");
  registry.Add<SafeAreaPanel>("SafeAreaPanel");
  registry.Add<SafeAreaFit>("SafeAreaFit");
  registry.Add<SimplePopup>("SimplePopup");
  registry.Add<SimpleMessagePopup>("SimpleMessagePopup");
  registry.Add<SimpleTwoSelectPopup>("SimpleTwoSelectPopup");
  registry.Add<DebugObject>("DebugObject");
  registry.Add<DebugButton>("DebugButton");
  registry.Add<DebugPopup>("DebugPopup");
  registry.Add<InputSetting>("InputSetting");
  registry.Add<TitleSceneManager>("TitleSceneManager");
  registry.Add<NowLoadingPopup>("NowLoadingPopup");
  registry.Add<SonavoSeStream>("SonavoSeStream");
  registry.Add<SonavoBgmStream>("SonavoBgmStream");
  registry.Add<SonavoManager>("SonavoManager");
  registry.Add<MusicPlayer>("MusicPlayer");
  // The three vibration classes are registered together, with no platform condition around them,
  // so their names are present in each build.
  registry.Add<VibratePluginAndroid>("VibratePluginAndroid");
  registry.Add<VibratePluginDummy>("VibratePluginDummy");
  registry.Add<VibratePluginWeb>("VibratePluginWeb");
  registry.Add<BackendManager>("BackendManager");
  registry.Add<ProgressionAnalyticsManager>("ProgressionAnalyticsManager");
  registry.Add<AppEventAnalyticsManager>("AppEventAnalyticsManager");
  registry.Add<ButtonSE>("ButtonSE");
  registry.Add<FastFlickScrollRect>("FastFlickScrollRect");
  registry.Add<PausePopup>("PausePopup");
  registry.Add<PauseButton>("PauseButton");
  registry.Add<RestartButton>("RestartButton");
  registry.Add<SettingsPopup>("SettingsPopup");
  registry.Add<StageSelectPopup>("StageSelectPopup");
  registry.Add<StageCell>("StageCell");
  registry.Add<EndingPopup>("EndingPopup");
}

// The returned reference names the same object on each call and stays valid until static
// destruction at exit. Being const, it cannot take extra types; code that needs some fills its own
// registry through RegisterGameComponents.
const engine::ComponentRegistry& GameRegistry() {
  // The lambda exists so that a registry can be filled while still mutable and then become the
  // const static. C++ runs this initialiser once, even if several threads make the first call
  // together.
  static const engine::ComponentRegistry registry = [] {
    engine::ComponentRegistry r;
    RegisterGameComponents(r);
    return r;
  }();
  return registry;
}

namespace {

// Every popup the game opens by class; one missing would otherwise show only when the player reached it.
bool CheckGameData(std::string& error) {
  // The result and the error text come straight from CheckTemplates. The list is written by hand:
  // a popup class left out still compiles, but goes unchecked.
  return PopupUtility::CheckTemplates<DebugPopup, EndingPopup, HintDemoPopup, NowLoadingPopup, PausePopup,
                                      ResultPopup, SettingsPopup, SimpleMessagePopup, SimplePopup,
                                      SimpleTwoSelectPopup, StageSelectPopup>(error);
}

}  // namespace

// Both functions are handed over here, not called. The limits are width over height: 9/21 is about
// 0.43 and 9/16 is 0.5625, so a 1080 by 1920 window sits exactly at the widest, and a 1920 by 1080
// one, about 1.78, lies far beyond it. The f suffixes matter, since integer division would give 0.
// The backdrop is only the starting one: GameSceneManager::DressWorld sets a world's own bars
// during play. Designated initialisers must keep the order in which GameHooks declares its fields.
engine::GameHooks MakeGameHooks() {
  // A portrait phone game: from a tall phone's 9:21 to 9:16, with the rest of any window in the game's
  // colours.
  return {.trace = AddGameTrace,
          .view = {.narrowest = 9.0f / 21.0f,
                   .widest = 9.0f / 16.0f,
                   .backdrop = "Sprites/letterbox",
                   .barColor = engine::Color::Hex(0x4E93CC)},
          .checkData = CheckGameData};
}

}  // namespace velmora
