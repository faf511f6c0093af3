#include "game/game_registry.h"

#include "analytics/app_event_analytics_manager.h"
#include "analytics/backend_manager.h"
#include "analytics/progression_analytics_manager.h"
#include "vibration/vibrate_plugin_android.h"
#include "vibration/vibrate_plugin_dummy.h"
#include "audio/music_player.h"
#include "audio/sonavo_bgm_stream.h"
#include "audio/sonavo_manager.h"
#include "audio/sonavo_se_stream.h"

namespace velmora {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  engine::RegisterEngineComponents(registry);
  registry.Add<SonavoSeStream>("SonavoSeStream");
  registry.Add<SonavoBgmStream>("SonavoBgmStream");
  registry.Add<SonavoManager>("SonavoManager");
  registry.Add<MusicPlayer>("MusicPlayer");
  registry.Add<VibratePluginAndroid>("VibratePluginAndroid");
  registry.Add<VibratePluginDummy>("VibratePluginDummy");
  registry.Add<BackendManager>("BackendManager");
  registry.Add<ProgressionAnalyticsManager>("ProgressionAnalyticsManager");
  registry.Add<AppEventAnalyticsManager>("AppEventAnalyticsManager");
}

engine::GameHooks MakeGameHooks() { return {}; }

}  // namespace velmora
