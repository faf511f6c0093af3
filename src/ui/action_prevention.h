// ActionPrevention: named throttle groups shared by the whole process, so that a burst of taps runs one
// action. Every ButtonBase click goes through the "buttonclick" group. Groups are made on first use (interval
// 0.5 s) and live, across scene changes, until removed; they are process state owned by the current World
// (Statics).
//
//   ActionPrevention::Invoke(ActionPrevention::ButtonClick, [&] { OpenShop(); });   // dropped within 0.5 s
//   ActionPrevention::Invoke([&] { Save(); }, 2);   // "default" group; refuses the next 2 seconds this once
#pragma once

#include <string>

#include "ui/action_prevention_core.h"

namespace velmora {

class ActionPrevention {
 public:
  using Action = ActionPreventionCore::Action;

  static constexpr const char* DefaultGroup = "default";
  static constexpr const char* ButtonClick = "buttonclick";

  ActionPrevention() = delete;

  /// The "default" group, made if absent.
  static ActionPreventionCore& Default();
  static int Count();
  static bool Contains(const std::string& groupName);
  /// Makes the group with a 0.5 s interval if absent; an existing group keeps its interval.
  static void Add(const std::string& groupName);
  /// Makes the group with `time` seconds of interval if absent; an existing group keeps its interval.
  static void Add(const std::string& groupName, float time);
  static void Remove(const std::string& groupName);
  /// The group, or null. The pointer stays valid until the group is removed.
  static ActionPreventionCore* Find(const std::string& groupName);

  /// Throttled runs; the group is made (0.5 s) if absent. Whether the action ran is not reported.
  static void Invoke(const Action& action);
  static void Invoke(const std::string& groupName, const Action& action);
  static void Invoke(const Action& action, float time);
  static void Invoke(const std::string& groupName, const Action& action, float time);

  /// Unthrottled runs that still restart the group's interval; the group is made (0.5 s) if absent.
  static void ForceInvoke(const Action& action);
  static void ForceInvoke(const std::string& groupName, const Action& action);
  static void ForceInvoke(const Action& action, float time);
  static void ForceInvoke(const std::string& groupName, const Action& action, float time);

 private:
  static ActionPreventionCore& Group(const std::string& groupName);
};

}  // namespace velmora
