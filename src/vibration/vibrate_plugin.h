// VibratePlugin: the access point to the process's vibration plug-in. The Android plug-in serves where the
// engine has an Android runtime bridge, the page's where the browser can vibrate; elsewhere the logging dummy
// does, so callers never test the platform.
#pragma once

#include "vibration/i_vibrate_plugin.h"

namespace velmora {

class VibratePlugin {
 public:
  /// The persistent plug-in singleton, found or created (and set up) on first use.
  static IVibratePlugin& Instance();
  /// Whether this device can vibrate at all (a switch for vibration means nothing where it cannot).
  static bool HasVibrator();
};

}  // namespace velmora
