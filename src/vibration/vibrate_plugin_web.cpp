/*
 * Passes the three patterns through one private gate, which drops them while muted, before a
 * successful set-up or when the page cannot vibrate.
 */
#include "vibration/vibrate_plugin_web.h"

#include "engine/device/browser_page.h"

namespace velmora {

bool VibratePluginWeb::_Initialize() { return engine::BrowserPage::CanVibrate(); }

// The page is asked again here, not only at set-up.
bool VibratePluginWeb::HasVibrator() const { return IsInitialized() && engine::BrowserPage::CanVibrate(); }

void VibratePluginWeb::Vibrate(int64_t milliseconds) const {
  if (!IsMute() && HasVibrator()) engine::BrowserPage::Vibrate(milliseconds);
}

void VibratePluginWeb::Short() { Vibrate(kShortMs); }
void VibratePluginWeb::ShortImpact() { Vibrate(kShortImpactMs); }
void VibratePluginWeb::LongImpact() { Vibrate(kLongImpactMs); }

}  // namespace velmora
