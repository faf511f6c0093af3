/*
 * Ties a plug-in's set-up to its creation and publishes the patterns by name.
 */
#include "vibration/vibrate_plugin_base.h"

namespace velmora {

void VibratePluginBase<void>::Describe(engine::Fields& f) {
  Component::Describe(f);
  f.Operation("Short", &VibratePluginBase<void>::Short);
  f.Operation("ShortImpact", &VibratePluginBase<void>::ShortImpact);
  f.Operation("LongImpact", &VibratePluginBase<void>::LongImpact);
}

void VibratePluginBase<void>::Initialize() {
  // Done before the set-up, so the object survives scene changes even if that fails.
  GetWorld().KeepAcrossScenes(Object());
  if (_Initialize()) IsInitialized(true);
}

void VibratePluginBase<void>::OnCreate() {
  if (!IsInitialized()) Initialize();
}

}  // namespace velmora
