// ActionPreventionCore: one throttle group. An action run through it is dropped while the group is still
// inside the interval that its last accepted run started. ActionPrevention owns the named groups; code rarely
// needs a core of its own.
#pragma once

#include <functional>

namespace velmora {

class ActionPreventionCore {
 public:
  using Action = std::function<void()>;

  /// The interval, in seconds, that an accepted run refuses further runs for.
  float time = 0.5f;

  ActionPreventionCore() = default;
  explicit ActionPreventionCore(float interval) : time(interval) {}

  /// Runs `action` unless the group is inside its interval; true when it ran. An action that throws is logged
  /// and re-thrown, and the interval has restarted all the same.
  bool Invoke(const Action& action);
  /// As Invoke, restarting the interval with `interval` seconds this once (`time` is unchanged).
  bool Invoke(const Action& action, float interval);
  /// Runs `action` even inside the interval, and restarts the interval from now.
  void ForceInvoke(const Action& action);
  void ForceInvoke(const Action& action, float interval);

 protected:
  /// Unscaled frame-clock time (seconds) before which the group refuses to run an action.
  float _time = 0;

 private:
  void Run(const Action& action, float interval);
};

}  // namespace velmora
