/*
 * Drives the phone's vibrator through Java calls over the runtime bridge. _Initialize fetches the
 * vibrator service, then the API level, then, if the level allows it, the effect class. A pattern
 * checks the mute flag and calls Vibrate, which checks for a vibrator and lets _SDK_INT choose
 * between a one-shot effect and a plain timed vibration.
 */
#include "vibration/vibrate_plugin_android.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"

namespace velmora {

namespace {
// The dollar sign is Java's binary name for a nested class, here VERSION inside Build.
constexpr std::string_view kVersionClass = "android.os.Build$VERSION";
constexpr std::string_view kEffectClass = "android.os.VibrationEffect";
}  // namespace

void VibratePluginAndroid::Replace(engine::AndroidRuntime& runtime, engine::JavaRef& slot,
                                   engine::JavaRef ref) {
  // The old handle is released before the assignment overwrites the slot's copy of it.
  runtime.Release(slot);
  slot = ref;
}

// --- Set-up ------------------------------------------------------------------------------------------------

bool VibratePluginAndroid::_Initialize() {
  try {
    engine::AndroidRuntime& runtime = engine::AndroidRuntime::Require();
    {
      // The class and activity references are needed only for this lookup, so they are scoped to
      // the block; the vibrator handle stays in its slot.
      engine::JavaLocalRef player(runtime, runtime.FindClass(_HOST_PLAYER_CLASS_NAME));
      engine::JavaLocalRef activity(runtime, runtime.GetStaticObjectField(player.Get(), "currentActivity"));
      Replace(runtime, _vibrator,
              runtime.CallObjectMethod(activity.Get(), "getSystemService",
                                       {engine::JavaArg::String("vibrator")}));
    }
    {
      engine::JavaLocalRef version(runtime, runtime.FindClass(kVersionClass));
      _SDK_INT = runtime.GetStaticIntField(version.Get(), "SDK_INT");
    }
    // Must follow the read of _SDK_INT. The result is ignored because false only means an older
    // API level, which is no failure.
    _InitializeOreoOrNewer();
    return true;
  } catch (const std::exception& e) {
    engine::Log::Exception(e.what());
    return false;
  }
}

bool VibratePluginAndroid::_InitializeOreoOrNewer() {
  if (_SDK_INT < _VERSION_CODE_O) return false;
  engine::AndroidRuntime& runtime = engine::AndroidRuntime::Require();
  Replace(runtime, _VibrationEffect, runtime.FindClass(kEffectClass));
  return true;
}

void VibratePluginAndroid::OnDestroy() {
  // With no runtime left there is nobody to give the handles back to.
  if (engine::AndroidRuntime* runtime = engine::AndroidRuntime::Current()) {
    // Replacing with an empty handle releases the old one and clears the slot.
    Replace(*runtime, _vibrator, {});
    Replace(*runtime, _VibrationEffect, {});
  }
}

// --- Properties --------------------------------------------------------------------------------------------

void VibratePluginAndroid::VibratePowerImpact(int32_t power) {
  // A power of 0 is stored as 1, and 300 as 255.
  _vibratePowerImpact = std::clamp(power, _VIBRATE_POWER_MIN, _VIBRATE_POWER_MAX);
}

void VibratePluginAndroid::VibratePowerDefault(int32_t power) {
  _vibratePowerDefault = std::clamp(power, _VIBRATE_POWER_MIN, _VIBRATE_POWER_MAX);
}

// --- Vibrating ---------------------------------------------------------------------------------------------

bool VibratePluginAndroid::HasVibrator() const {
  // Until the set-up has succeeded the vibrator handle may be empty, so the bridge is not called
  // with it.
  if (!IsInitialized()) {
    engine::Log::Error("not initialized.");
    return false;
  }
  return _hasVibrator();
}

bool VibratePluginAndroid::_hasVibrator() const {
  return engine::AndroidRuntime::Require().CallBooleanMethod(_vibrator, "hasVibrator");
}

void VibratePluginAndroid::Short() {
  if (IsMute()) return;
  Vibrate(VibrateTimeShort(), VibratePowerDefault());
}

void VibratePluginAndroid::ShortImpact() {
  if (IsMute()) return;
  Vibrate(VibrateTimeShortImpact(), VibratePowerImpact());
}

void VibratePluginAndroid::LongImpact() {
  if (IsMute()) return;
  Vibrate(VibrateTimeLongImpact(), VibratePowerImpact());
}

void VibratePluginAndroid::Vibrate(int64_t milliseconds, int32_t power) {
  // Before a successful set-up this writes two error lines, the one from HasVibrator and the one
  // below.
  if (!HasVibrator()) {
    engine::Log::Error("not hasVibrator.");
    return;
  }
  // False means that nothing has vibrated yet. Short with its default values plays 50 ms at
  // amplitude 76 on API level 26, but on level 25 it plays 50 ms and the power is dropped.
  if (!_VibrateOreoOrNewer(milliseconds, power)) _vibrate(milliseconds);
}

bool VibratePluginAndroid::_VibrateOreoOrNewer(int64_t milliseconds, int32_t power) {
  if (_SDK_INT < _VERSION_CODE_O) return false;
  // Takes over the new effect handle and gives it back when the function ends, also if the vibrate
  // call throws.
  engine::JavaLocalRef effect(engine::AndroidRuntime::Require(), _createOneShot(milliseconds, power));
  _vibrate(effect.Get());
  return true;
}

engine::JavaRef VibratePluginAndroid::_createOneShot(int64_t milliseconds, int32_t power) {
  return engine::AndroidRuntime::Require().CallStaticObjectMethod(
      _VibrationEffect, "createOneShot", {engine::JavaArg::Long(milliseconds), engine::JavaArg::Int(power)});
}

void VibratePluginAndroid::_vibrate(int64_t milliseconds) {
  engine::AndroidRuntime::Require().CallVoidMethod(_vibrator, "vibrate",
                                                   {engine::JavaArg::Long(milliseconds)});
}

void VibratePluginAndroid::_vibrate(engine::JavaRef effect) {
  // Java's vibrate is overloaded, so the argument carries its class name to select the version
  // that takes a VibrationEffect.
  engine::AndroidRuntime::Require().CallVoidMethod(
      _vibrator, "vibrate", {engine::JavaArg::Object(effect, std::string(kEffectClass))});
}

}  // namespace velmora
