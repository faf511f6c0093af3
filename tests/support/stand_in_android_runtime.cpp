/*
 * Plays the part of an Android device for vibration code: classes, the activity, the vibrator and
 * effects are entries in one table, and callers hold only numbered handles to them. The path runs
 * from a class to its static field, then to the vibrator service, and ends in a vibration that is
 * kept for tests to read. Each lookup or call is logged first, then fails if the test scripted
 * that, and only then is checked against what the modelled class offers. Errors are thrown as
 * JavaException with the Java exception's name in the text.
 */
#include "support/stand_in_android_runtime.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace engine {

namespace {

constexpr std::string_view kVersionClass = "android.os.Build$VERSION";
constexpr std::string_view kEffectClass = "android.os.VibrationEffect";
// Below this level FindClass does not know the effect class, so callers there are left with the
// timed vibrate.
constexpr int32_t kFirstLevelWithEffects = 26;
// Also stored for timed vibrations, which carry no amplitude of their own.
constexpr int32_t kDefaultAmplitude = -1;

// Lengths are compared as well as kinds, so a Long alone does not match Long and Int. Callers may
// read the arguments by position once this has passed.
bool HasKinds(JavaArgs args, std::initializer_list<JavaArg::Kind> kinds) {
  return std::equal(args.begin(), args.end(), kinds.begin(), kinds.end(),
                    [](const JavaArg& a, JavaArg::Kind k) { return a.kind == k; });
}

}  // namespace

// --- Handles -----------------------------------------------------------------------------------------------

JavaRef StandInAndroidRuntime::New(Object object) {
  // Ids only count up, so a released handle cannot come to mean a newer object.
  JavaRef ref{_nextId++};
  _objects.emplace(ref.id, std::move(object));
  return ref;
}

// The reference is good only until that handle is released.
const StandInAndroidRuntime::Object& StandInAndroidRuntime::Deref(JavaRef ref) const {
  auto it = _objects.find(ref.id);
  if (it == _objects.end()) throw JavaException("java.lang.NullPointerException: null or released handle");
  return it->second;
}

// A null handle is ignored, but any other must be released exactly once. The function is noexcept,
// so a mistake stops at the assert instead of throwing; with asserts compiled out it passes
// silently.
void StandInAndroidRuntime::Release(JavaRef ref) noexcept {
  if (!ref) return;
  [[maybe_unused]] size_t erased = _objects.erase(ref.id);
  assert(erased == 1 && "released a handle twice, or one this runtime never handed out");
}

// --- Recording ---------------------------------------------------------------------------------------------

void StandInAndroidRuntime::Record(std::string call) { _calls.push_back(std::move(call)); }

// Compares the bare class, field or method name, without its target: "vibrate" fails both the
// timed form and the effect form. An empty name scripts no failure.
void StandInAndroidRuntime::FailIfScripted(std::string_view name) const {
  if (!failingCall.empty() && name == failingCall)
    throw JavaException("java.lang.RuntimeException: " + std::string(name) + " failed on this device");
}

// A null or released object prints as null instead of throwing, so a call with a bad argument
// still reaches the log before it is refused.
std::string StandInAndroidRuntime::Describe(const JavaArg& arg) const {
  switch (arg.kind) {
    case JavaArg::Kind::Long:
    case JavaArg::Kind::Int:
      return std::to_string(arg.number);
    case JavaArg::Kind::String:
      return '"' + arg.text + '"';
    case JavaArg::Kind::Object: {
      auto it = _objects.find(arg.object.id);
      return it == _objects.end() ? "null" : it->second.name;
    }
  }
  return "?";
}

// Gives the log's form of a call: a vibrator told to vibrate for the Long 40 reads
// vibrator.vibrate(40).
std::string StandInAndroidRuntime::Describe(std::string_view target, std::string_view method,
                                            JavaArgs args) const {
  std::string out = std::string(target) + "." + std::string(method) + "(";
  bool first = true;
  for (const JavaArg& a : args) {
    out += (first ? "" : ", ") + Describe(a);
    first = false;
  }
  return out + ")";
}

// Always throws. Callers count on this and carry on below it as if their checks had passed.
void StandInAndroidRuntime::NoSuchMethod(const Object& target, std::string_view method) {
  throw JavaException("java.lang.NoSuchMethodError: " + target.name + "." + std::string(method));
}

// --- Classes and fields ------------------------------------------------------------------------------------

JavaRef StandInAndroidRuntime::FindClass(std::string_view name) {
  Record("class " + std::string(name));
  FailIfScripted(name);
  bool known = name == HostActivityClass || name == kVersionClass ||
               (name == kEffectClass && apiLevel >= kFirstLevelWithEffects);
  if (!known) throw JavaException("java.lang.ClassNotFoundException: " + std::string(name));
  // Finding the same class twice gives two handles, and each needs its own release.
  return New({Kind::Class, std::string(name)});
}

// The handle is resolved before anything is logged, so a call on a dead handle throws and leaves
// no entry.
JavaRef StandInAndroidRuntime::GetStaticObjectField(JavaRef javaClass, std::string_view field) {
  const Object& c = Deref(javaClass);
  Record(c.name + "." + std::string(field));
  FailIfScripted(field);
  if (c.kind != Kind::Class || c.name != HostActivityClass || field != "currentActivity")
    throw JavaException("java.lang.NoSuchFieldError: " + c.name + "." + std::string(field));
  return New({Kind::Activity, "activity"});
}

int32_t StandInAndroidRuntime::GetStaticIntField(JavaRef javaClass, std::string_view field) {
  const Object& c = Deref(javaClass);
  Record(c.name + "." + std::string(field));
  FailIfScripted(field);
  if (c.kind != Kind::Class || c.name != kVersionClass || field != "SDK_INT")
    throw JavaException("java.lang.NoSuchFieldError: " + c.name + "." + std::string(field));
  // The same value decides in FindClass whether the effect class exists, so the two answers agree.
  return apiLevel;
}

// --- Methods -----------------------------------------------------------------------------------------------

JavaRef StandInAndroidRuntime::CallObjectMethod(JavaRef object, std::string_view method, JavaArgs args) {
  const Object& target = Deref(object);
  Record(Describe(target.name, method, args));
  FailIfScripted(method);
  if (target.kind != Kind::Activity || method != "getSystemService" ||
      !HasKinds(args, {JavaArg::Kind::String}))
    NoSuchMethod(target, method);
  // Unknown service names give null, as on a real device.
  return args.begin()->text == "vibrator" ? New({Kind::Vibrator, "vibrator"}) : JavaRef{};
}

bool StandInAndroidRuntime::CallBooleanMethod(JavaRef object, std::string_view method, JavaArgs args) {
  const Object& target = Deref(object);
  Record(Describe(target.name, method, args));
  FailIfScripted(method);
  if (target.kind != Kind::Vibrator || method != "hasVibrator" || args.size() != 0)
    NoSuchMethod(target, method);
  return hasVibrator;
}

int32_t StandInAndroidRuntime::CallIntMethod(JavaRef object, std::string_view method, JavaArgs args) {
  const Object& target = Deref(object);
  Record(Describe(target.name, method, args));
  FailIfScripted(method);
  NoSuchMethod(target, method);  // none of the modelled classes has one
}

// Two overloads are modelled, told apart by their arguments: a duration, or an effect object.
// Anything else ends as a missing method.
void StandInAndroidRuntime::CallVoidMethod(JavaRef object, std::string_view method, JavaArgs args) {
  const Object& target = Deref(object);
  Record(Describe(target.name, method, args));
  FailIfScripted(method);
  if (target.kind != Kind::Vibrator || method != "vibrate") NoSuchMethod(target, method);
  // Accepted at every API level, unlike the effect form.
  if (HasKinds(args, {JavaArg::Kind::Long})) {
    // A timed vibration on a device without a motor does nothing, without an error.
    if (hasVibrator) _vibrations.push_back({args.begin()->number, kDefaultAmplitude});
    return;
  }
  // An object argument's text is the type it is passed as, and that picks the overload. The object
  // behind it is checked separately: the activity passed as an effect gets a ClassCastException,
  // not a missing method.
  if (HasKinds(args, {JavaArg::Kind::Object}) && args.begin()->text == kEffectClass) {
    const Object& effect = Deref(args.begin()->object);
    if (effect.kind != Kind::OneShotEffect)
      throw JavaException("java.lang.ClassCastException: " + effect.name);
    if (hasVibrator) _vibrations.push_back({effect.milliseconds, effect.amplitude});
    return;
  }
  NoSuchMethod(target, method);
}

JavaRef StandInAndroidRuntime::CallStaticObjectMethod(JavaRef javaClass, std::string_view method,
                                                      JavaArgs args) {
  const Object& c = Deref(javaClass);
  Record(Describe(c.name, method, args));
  FailIfScripted(method);
  // The API level is not tested again, because a handle to this class comes only from FindClass,
  // which refuses it on older levels.
  if (c.kind != Kind::Class || c.name != kEffectClass || method != "createOneShot" ||
      !HasKinds(args, {JavaArg::Kind::Long, JavaArg::Kind::Int}))
    NoSuchMethod(c, method);
  int64_t milliseconds = args.begin()[0].number;
  auto amplitude = static_cast<int32_t>(args.begin()[1].number);
  // The same checks as VibrationEffect.createOneShot on a device.
  if (milliseconds <= 0)
    throw JavaException("java.lang.IllegalArgumentException: duration must be positive (duration=" +
                        std::to_string(milliseconds) + ")");
  // So -1, 1 and 255 pass, while 0 and 256 throw.
  if (amplitude != kDefaultAmplitude && (amplitude < 1 || amplitude > 255))
    throw JavaException(
        "java.lang.IllegalArgumentException: amplitude must either be DEFAULT_AMPLITUDE, or between 1 and "
        "255 "
        "inclusive (amplitude=" +
        std::to_string(amplitude) + ")");
  // The effect is named after the call that made it, so a later log entry shows its values:
  // vibrator.vibrate(VibrationEffect.createOneShot(40, 128)).
  return New({Kind::OneShotEffect, Describe("VibrationEffect", method, args), milliseconds, amplitude});
}

}  // namespace engine
