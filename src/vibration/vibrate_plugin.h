// VibratePlugin: the access point to the process's vibration plug-in. The Android plug-in serves where the
// engine has an Android runtime bridge; elsewhere the logging dummy does, so callers never test the platform.
#pragma once

#include "vibration/i_vibrate_plugin.h"

namespace velmora {

class VibratePlugin {
 public:
  /// The persistent plug-in singleton, found or created (and set up) on first use.
  static IVibratePlugin& Instance();
};

}  // namespace velmora
