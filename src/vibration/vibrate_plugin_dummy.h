// VibratePluginDummy: the vibration plug-in where no Android vibrator exists (desktops). It never vibrates;
// each pattern writes one information line instead, so a play session shows where the phone would have
// buzzed.
#pragma once

#include "vibration/vibrate_plugin_base.h"

namespace velmora {

class VibratePluginDummy : public VibratePluginBase<VibratePluginDummy> {
 public:
  static constexpr const char* kObjectName = "velmora::VibratePluginDummy";

  bool HasVibrator() const override { return false; }
  void Short() override;
  void ShortImpact() override;
  void LongImpact() override;

 protected:
  bool _Initialize() override { return true; }
};

}  // namespace velmora
