#include "ui/action_prevention_core.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace velmora {

namespace {

// Buttons must keep answering while the game is paused (time scale 0), so the throttle reads the unscaled
// clock.
float Now() { return engine::Time::UnscaledTime(); }

}  // namespace

bool ActionPreventionCore::Invoke(const Action& action) { return Invoke(action, time); }

bool ActionPreventionCore::Invoke(const Action& action, float interval) {
  if (Now() < _time) return false;
  Run(action, interval);
  return true;
}

void ActionPreventionCore::ForceInvoke(const Action& action) { Run(action, time); }

void ActionPreventionCore::ForceInvoke(const Action& action, float interval) { Run(action, interval); }

void ActionPreventionCore::Run(const Action& action, float interval) {
  _time = Now() + interval;
  // The action may remove this group (ActionPrevention::Remove): nothing below touches `this`.
  try {
    action();
  } catch (const std::exception& e) {
    engine::Log::Exception(e.what());
    throw;
  } catch (...) {
    engine::Log::Exception("unknown exception in a throttled action");
    throw;
  }
}

}  // namespace velmora
