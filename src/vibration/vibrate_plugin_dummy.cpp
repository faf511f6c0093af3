/*
 * Writes one log line per pattern; muting changes the text but does not silence it, so a muted
 * call still shows in the log.
 */
#include "vibration/vibrate_plugin_dummy.h"

#include "engine/core/log.h"

namespace velmora {

void VibratePluginDummy::Short() {
  engine::Log::Info(IsMute() ? "vibrate muted : short" : "vibrate : short");
}

void VibratePluginDummy::ShortImpact() {
  engine::Log::Info(IsMute() ? "vibrate muted : short impact" : "vibrate : short impact");
}

void VibratePluginDummy::LongImpact() {
  engine::Log::Info(IsMute() ? "vibrate muted : long impact" : "vibrate : long impact");
}

}  // namespace velmora
