/*
 * Chooses the plug-in at each call: the Android bridge is tested first, then a browser that can
 * vibrate, and the dummy takes the rest.
 */
#include "vibration/vibrate_plugin.h"

#include "engine/device/android_runtime.h"
#include "engine/device/browser_page.h"
#include "vibration/vibrate_plugin_android.h"
#include "vibration/vibrate_plugin_dummy.h"
#include "vibration/vibrate_plugin_web.h"

namespace velmora {

IVibratePlugin& VibratePlugin::Instance() {
  if (engine::AndroidRuntime::Current()) return VibratePluginAndroid::Instance();
  if (engine::BrowserPage::CanVibrate()) return VibratePluginWeb::Instance();
  return VibratePluginDummy::Instance();
}

// Off Android this asks the page directly, so the question alone creates no plug-in.
bool VibratePlugin::HasVibrator() {
  if (engine::AndroidRuntime::Current()) return VibratePluginAndroid::Instance().HasVibrator();
  return engine::BrowserPage::CanVibrate();
}

}  // namespace velmora
