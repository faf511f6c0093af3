// VibratePluginBase: the two layers under every vibration plug-in.
//   VibratePluginBase<>  — the abstract component: the set-up and mute flags, the three patterns.
//   VibratePluginBase<T> — the persistent singleton of plug-in class T: found in the loaded scenes or created
//                          on an object named T::kObjectName, kept across scene changes for the rest of the
//                          process. A second T that appears while the singleton is set destroys itself as it
//                          initialises.
// The singleton's handle is process state (engine::Statics), so a fresh World starts without one.
#pragma once

#include <string>

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/service_object.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "vibration/i_vibrate_plugin.h"

namespace velmora {

template <class T = void>
class VibratePluginBase;

template <>
class VibratePluginBase<void> : public engine::Component, public IVibratePlugin {
 public:
  /// The three patterns are operations that scene data (animation events, buttons) can call by name.
  static void Describe(engine::Fields& f);

  /// True once the platform set-up has succeeded.
  virtual bool IsInitialized() const { return _isInitialized; }
  /// Marks the object to survive scene changes and runs the platform set-up; a failed set-up leaves the flag.
  void Initialize() override;
  virtual bool HasVibrator() const = 0;
  virtual bool IsMute() const { return _isMute; }
  void IsMute(bool mute) override { _isMute = mute; }

  void Short() override = 0;
  void ShortImpact() override = 0;
  void LongImpact() override = 0;

 protected:
  virtual void IsInitialized(bool initialized) { _isInitialized = initialized; }
  /// A plug-in sets itself up as soon as it exists, so that it works before anyone asks for it.
  void OnCreate() override;
  /// The platform set-up; false when it failed (and has said why in the log).
  virtual bool _Initialize() = 0;

 private:
  bool _isInitialized = false;
  bool _isMute = false;
};

template <class T>
class VibratePluginBase : public VibratePluginBase<void> {
 public:
  /// The singleton of T. A plug-in found or made here whose set-up failed gets one more attempt.
  static T& Instance();
  /// Destroys this component when another T is already the singleton; otherwise the plain set-up.
  void Initialize() override;
};

template <class T>
T& VibratePluginBase<T>::Instance() {
  return engine::FindOrCreateService<T>(T::kObjectName, [](T& found) {
    if (!found.IsInitialized()) found.Initialize();
  });
}

template <class T>
void VibratePluginBase<T>::Initialize() {
  const engine::Ref<T>& instance = engine::ServiceRef<T>();
  if (instance && instance.Get() != this) {
    GetWorld().Destroy(*this);  // a duplicate: its object stays, without the plug-in
    return;
  }
  VibratePluginBase<void>::Initialize();
}

}  // namespace velmora
