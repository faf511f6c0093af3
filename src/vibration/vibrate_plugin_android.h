// VibratePluginAndroid: the vibration plug-in of Android phones. It reaches the OS vibrator service through
// the engine's AndroidRuntime bridge: one-shot effects with an amplitude from Android 8.0 (API level 26) on,
// plain timed vibrations before. It owns the vibrator and VibrationEffect handles and gives them back when
// destroyed.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/device/android_runtime.h"
#include "vibration/vibrate_plugin_base.h"

namespace velmora {

class VibratePluginAndroid : public VibratePluginBase<VibratePluginAndroid> {
 public:
  static constexpr const char* kObjectName = "velmora::VibratePluginAndroid";

  static constexpr int32_t _VIBRATE_POWER_MAX = 255;
  static constexpr int32_t _VIBRATE_POWER_MIN = 1;
  static constexpr int32_t _VIBRATE_POWER_IMPACT = 255;
  static constexpr int32_t _VIBRATE_POWER_DEFAULT = 76;
  static constexpr int64_t _VIBRATE_TIME_SHORT_DEFAULT = 50;  // milliseconds
  static constexpr int64_t _VIBRATE_TIME_SHORT_IMPACT_DEFAULT = 50;
  static constexpr int64_t _VIBRATE_TIME_LONG_IMPACT_DEFAULT = 300;
  static constexpr int32_t _VERSION_CODE_O = 26;  // Android 8.0
  static constexpr std::string_view _HOST_PLAYER_CLASS_NAME = engine::AndroidRuntime::HostActivityClass;

  /// Logs "not initialized." and answers false until the set-up has succeeded.
  bool HasVibrator() const override;
  // The three patterns do nothing while muted; bridge errors while vibrating reach the caller.
  void Short() override;
  void ShortImpact() override;
  void LongImpact() override;

  // Durations in milliseconds, stored as given; amplitudes are clamped to 1-255.
  virtual int64_t VibrateTimeShort() const { return _vibrateTimeShort; }
  virtual void VibrateTimeShort(int64_t milliseconds) { _vibrateTimeShort = milliseconds; }
  virtual int64_t VibrateTimeShortImpact() const { return _vibrateTimeShortImpact; }
  virtual void VibrateTimeShortImpact(int64_t milliseconds) { _vibrateTimeShortImpact = milliseconds; }
  virtual int64_t VibrateTimeLongImpact() const { return _vibrateTimeLongImpact; }
  virtual void VibrateTimeLongImpact(int64_t milliseconds) { _vibrateTimeLongImpact = milliseconds; }
  virtual int32_t VibratePowerImpact() const { return _vibratePowerImpact; }
  virtual void VibratePowerImpact(int32_t power);
  virtual int32_t VibratePowerDefault() const { return _vibratePowerDefault; }
  virtual void VibratePowerDefault(int32_t power);

  /// Vibrates once for `milliseconds` at `power` (1-255, used from API level 26 on), muted or not.
  virtual void Vibrate(int64_t milliseconds, int32_t power);

 protected:
  void OnDestroy() override;
  /// Reaches the vibrator service and reads the API level; any bridge error is logged and gives false.
  bool _Initialize() override;
  virtual bool _InitializeOreoOrNewer();
  virtual bool _VibrateOreoOrNewer(int64_t milliseconds, int32_t power);
  virtual bool _hasVibrator() const;
  /// A new VibrationEffect handle; the caller releases it.
  virtual engine::JavaRef _createOneShot(int64_t milliseconds, int32_t power);
  virtual void _vibrate(int64_t milliseconds);
  virtual void _vibrate(engine::JavaRef effect);

 private:
  /// Keeps `ref` in `slot`, giving back what the slot held (a repeated set-up replaces its handles).
  static void Replace(engine::AndroidRuntime& runtime, engine::JavaRef& slot, engine::JavaRef ref);

  engine::JavaRef _vibrator;
  engine::JavaRef _VibrationEffect;  // set only from API level 26 on
  int32_t _SDK_INT = 0;
  int64_t _vibrateTimeShort = _VIBRATE_TIME_SHORT_DEFAULT;
  int64_t _vibrateTimeShortImpact = _VIBRATE_TIME_SHORT_IMPACT_DEFAULT;
  int64_t _vibrateTimeLongImpact = _VIBRATE_TIME_LONG_IMPACT_DEFAULT;
  int32_t _vibratePowerImpact = _VIBRATE_POWER_IMPACT;
  int32_t _vibratePowerDefault = _VIBRATE_POWER_DEFAULT;
};

}  // namespace velmora
