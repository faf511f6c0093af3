/*
 * Forwards the game model's short and long vibrations to whichever plug-in Instance picks at each
 * call.
 */
#include "vibration/game_vibration.h"

#include "vibration/vibrate_plugin.h"

namespace velmora {

void GameVibration::Short() { VibratePlugin::Instance().Short(); }
void GameVibration::Long() { VibratePlugin::Instance().LongImpact(); }

}  // namespace velmora
