// StandInAndroidRuntime: a scripted Android device for tests of code that goes through the AndroidRuntime
// bridge. It knows the few Java classes the game reaches (the host activity, Build$VERSION, the vibrator
// service, VibrationEffect), behaves as the real ones do at the scripted API level, and records every call.
//
//   auto device = std::make_shared<engine::StandInAndroidRuntime>();
//   device->apiLevel = 25;
//   engine::AndroidRuntime::Install(device);
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/device/android_runtime.h"

namespace engine {

class StandInAndroidRuntime : public AndroidRuntime {
 public:
  /// One vibration the device performed. `amplitude` is -1 (Java's DEFAULT_AMPLITUDE) for a timed vibration.
  struct Vibration {
    int64_t milliseconds;
    int32_t amplitude;
    bool operator==(const Vibration&) const = default;
  };

  // --- Script --------------------------------------------------------------------------------------------
  int32_t apiLevel = 26;    // Build.VERSION.SDK_INT; VibrationEffect exists from 26 on
  bool hasVibrator = true;  // what Vibrator.hasVibrator() answers
  /// A class, field or method name ("getSystemService", "SDK_INT", "android.os.VibrationEffect") whose use
  /// throws a JavaException, as a device with a broken or forbidden service does. Empty: nothing fails.
  std::string failingCall;

  // --- Record --------------------------------------------------------------------------------------------
  /// Every call in order, readably: "android.os.Build$VERSION.SDK_INT", "vibrator.vibrate(50)".
  const std::vector<std::string>& Calls() const { return _calls; }
  const std::vector<Vibration>& Vibrations() const { return _vibrations; }
  /// Handles handed out and not yet released.
  size_t LiveRefs() const { return _objects.size(); }

  JavaRef FindClass(std::string_view name) override;
  JavaRef GetStaticObjectField(JavaRef javaClass, std::string_view field) override;
  int32_t GetStaticIntField(JavaRef javaClass, std::string_view field) override;
  JavaRef CallObjectMethod(JavaRef object, std::string_view method, JavaArgs args = {}) override;
  bool CallBooleanMethod(JavaRef object, std::string_view method, JavaArgs args = {}) override;
  int32_t CallIntMethod(JavaRef object, std::string_view method, JavaArgs args = {}) override;
  void CallVoidMethod(JavaRef object, std::string_view method, JavaArgs args = {}) override;
  JavaRef CallStaticObjectMethod(JavaRef javaClass, std::string_view method, JavaArgs args = {}) override;
  void Release(JavaRef ref) noexcept override;

 private:
  enum class Kind { Class, Activity, Vibrator, OneShotEffect };
  struct Object {
    Kind kind;
    std::string name;          // class name, or how the object reads in the call record
    int64_t milliseconds = 0;  // one-shot effects
    int32_t amplitude = 0;
  };

  JavaRef New(Object object);
  const Object& Deref(JavaRef ref) const;  // throws NullPointerException for null or released handles
  void Record(std::string call);
  void FailIfScripted(std::string_view name) const;
  std::string Describe(const JavaArg& arg) const;
  std::string Describe(std::string_view target, std::string_view method, JavaArgs args) const;
  [[noreturn]] static void NoSuchMethod(const Object& target, std::string_view method);

  std::unordered_map<uint32_t, Object> _objects;
  uint32_t _nextId = 1;
  std::vector<std::string> _calls;
  std::vector<Vibration> _vibrations;
};

}  // namespace engine
