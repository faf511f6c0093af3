/*
 * Tests for the Android runtime on each call and keeps no choice here; each plug-in class holds
 * its own singleton.
 */
#include "vibration/vibrate_plugin.h"

#include "engine/device/android_runtime.h"
#include "vibration/vibrate_plugin_android.h"
#include "vibration/vibrate_plugin_dummy.h"

namespace velmora {

IVibratePlugin& VibratePlugin::Instance() {
  if (engine::AndroidRuntime::Current()) return VibratePluginAndroid::Instance();
  return VibratePluginDummy::Instance();
}

}  // namespace velmora
