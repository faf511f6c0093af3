#include "game/game_registry.h"

#include "vibration/vibrate_plugin_android.h"
#include "vibration/vibrate_plugin_dummy.h"

namespace velmora {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  engine::RegisterEngineComponents(registry);
  registry.Add<VibratePluginAndroid>("VibratePluginAndroid");
  registry.Add<VibratePluginDummy>("VibratePluginDummy");
}

engine::GameHooks MakeGameHooks() { return {}; }

}  // namespace velmora
