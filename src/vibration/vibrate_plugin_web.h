// VibratePluginWeb: the vibration plug-in of a page in a browser that can vibrate (Android's), over the
// engine's BrowserPage. Browsers take a duration only, so the patterns differ by length: the amplitudes
// of the Android plug-in have no counterpart here.
#pragma once

#include <cstdint>

#include "vibration/vibrate_plugin_base.h"

namespace velmora {

class VibratePluginWeb : public VibratePluginBase<VibratePluginWeb> {
 public:
  static constexpr const char* kObjectName = "velmora::VibratePluginWeb";
  static constexpr int64_t kShortMs = 50;
  static constexpr int64_t kShortImpactMs = 50;
  static constexpr int64_t kLongImpactMs = 300;

  bool HasVibrator() const override;
  void Short() override;
  void ShortImpact() override;
  void LongImpact() override;

 protected:
  bool _Initialize() override;

 private:
  void Vibrate(int64_t milliseconds) const;
};

}  // namespace velmora
