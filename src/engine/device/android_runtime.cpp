/*
 * Keeps the current Java bridge in one Statics slot, which Install overwrites and Current and
 * Require read.
 */
#include "engine/device/android_runtime.h"

#include "engine/core/statics.h"

namespace engine {

namespace {
struct CurrentRuntime {
  std::shared_ptr<AndroidRuntime> runtime;  // null on a desktop
};
}  // namespace

// The pointer is borrowed: the slot holds the ownership, so don't keep it across an Install.
AndroidRuntime* AndroidRuntime::Current() { return Statics<CurrentRuntime>().runtime.get(); }

AndroidRuntime& AndroidRuntime::Require() {
  AndroidRuntime* runtime = Current();
  if (!runtime) throw JavaException("no Android runtime in this process");
  return *runtime;
}

void AndroidRuntime::Install(std::shared_ptr<AndroidRuntime> runtime) {
  Statics<CurrentRuntime>().runtime = std::move(runtime);
}

}  // namespace engine
