// AndroidRuntime: the bridge into the Java side of an Android process (classes, static fields, method calls),
// used by game services that reach Android system services such as the vibrator. The current runtime lives in
// the World's Statics: an Android backend installs one at start-up, tests install a stand-in, and a desktop
// has none, so Current() returns null there.
//
// Every handle a call returns belongs to the caller until it hands it to Release(). A failing Java call
// throws JavaException with the Java exception's text; Release never throws.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

/// A Java object or class held by the runtime for its owner. The empty handle stands for Java's null.
struct JavaRef {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const JavaRef&) const = default;
};

/// One argument of a Java call. The runtime picks the overload from the argument kinds, so object arguments
/// name the class the method declares for them.
struct JavaArg {
  enum class Kind { Long, Int, String, Object };

  static JavaArg Long(int64_t value) { return {Kind::Long, value, {}, {}}; }
  static JavaArg Int(int32_t value) { return {Kind::Int, value, {}, {}}; }
  static JavaArg String(std::string value) { return {Kind::String, 0, std::move(value), {}}; }
  /// `declaredClass` is the parameter's class, "android.os.VibrationEffect".
  static JavaArg Object(JavaRef value, std::string declaredClass) {
    return {Kind::Object, 0, std::move(declaredClass), value};
  }

  Kind kind;
  int64_t number;    // Long and Int
  std::string text;  // String: the value; Object: the declared class
  JavaRef object;    // Object
};

using JavaArgs = std::initializer_list<JavaArg>;

/// A Java exception that crossed the bridge; what() is "java.lang.Class: message".
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AndroidRuntime {
 public:
  /// The activity class of the Android host program; its static field "currentActivity" holds the running
  /// activity (the host sets it in onCreate, before native code starts).
  static constexpr std::string_view HostActivityClass = "com.velmora.app.VelmoraActivity";

  virtual ~AndroidRuntime() = default;

  /// The runtime of this process, or null where there is none (a desktop).
  static AndroidRuntime* Current();
  /// The current runtime; throws JavaException where there is none, so callers treat it like a failed call.
  static AndroidRuntime& Require();
  /// Makes `runtime` current for this World (null removes it). Handles of the previous runtime are dead.
  static void Install(std::shared_ptr<AndroidRuntime> runtime);

  /// `name` in Java's binary form: "android.os.Build$VERSION".
  virtual JavaRef FindClass(std::string_view name) = 0;
  virtual JavaRef GetStaticObjectField(JavaRef javaClass, std::string_view field) = 0;
  virtual int32_t GetStaticIntField(JavaRef javaClass, std::string_view field) = 0;

  virtual JavaRef CallObjectMethod(JavaRef object, std::string_view method, JavaArgs args = {}) = 0;
  virtual bool CallBooleanMethod(JavaRef object, std::string_view method, JavaArgs args = {}) = 0;
  virtual int32_t CallIntMethod(JavaRef object, std::string_view method, JavaArgs args = {}) = 0;
  virtual void CallVoidMethod(JavaRef object, std::string_view method, JavaArgs args = {}) = 0;
  virtual JavaRef CallStaticObjectMethod(JavaRef javaClass, std::string_view method, JavaArgs args = {}) = 0;

  /// Gives a handle back; the empty handle is ignored.
  virtual void Release(JavaRef ref) noexcept = 0;
};

/// Releases a handle when the scope ends, also when a later call throws.
class JavaLocalRef {
 public:
  JavaLocalRef(AndroidRuntime& runtime, JavaRef ref) : _runtime(runtime), _ref(ref) {}
  ~JavaLocalRef() { _runtime.Release(_ref); }
  JavaLocalRef(const JavaLocalRef&) = delete;
  JavaLocalRef& operator=(const JavaLocalRef&) = delete;

  JavaRef Get() const { return _ref; }
  /// Hands the handle to the caller, who releases it later.
  JavaRef Take() {
    JavaRef ref = _ref;
    _ref = {};
    return ref;
  }

 private:
  AndroidRuntime& _runtime;
  JavaRef _ref;
};

}  // namespace engine
