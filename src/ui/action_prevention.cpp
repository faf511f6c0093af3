/*
 * Keeps one throttle core per group name in a map held as process state, and forwards each run to
 * the core of its group, which does the timing. Runs reach the core through Group, which makes a
 * missing group first, while Find and Contains only look, so asking about a group never creates
 * it. Overloads without a name pass the default group to the named ones.
 */
#include "ui/action_prevention.h"

#include <map>

#include "engine/core/statics.h"

namespace velmora {

namespace {

struct Groups {
  // std::map keeps each core at one address while others come and go, so Find's pointer stays good.
  std::map<std::string, ActionPreventionCore, std::less<>> byName;
};

std::map<std::string, ActionPreventionCore, std::less<>>& AllGroups() {
  return engine::Statics<Groups>().byName;
}

}  // namespace

ActionPreventionCore& ActionPrevention::Group(const std::string& groupName) {
  // Does nothing for a known name, as try_emplace leaves an existing core alone; for a new one it
  // guarantees that the find below has an entry to return.
  Add(groupName);
  return AllGroups().find(groupName)->second;
}

ActionPreventionCore& ActionPrevention::Default() { return Group(DefaultGroup); }

int ActionPrevention::Count() { return static_cast<int>(AllGroups().size()); }

bool ActionPrevention::Contains(const std::string& groupName) { return AllGroups().contains(groupName); }

void ActionPrevention::Add(const std::string& groupName) { AllGroups().try_emplace(groupName); }

void ActionPrevention::Add(const std::string& groupName, float time) {
  AllGroups().try_emplace(groupName, time);
}

// Erasing the core also ends its running interval: a later run under the same name gets a new core
// and is accepted at once. An absent name is ignored.
void ActionPrevention::Remove(const std::string& groupName) { AllGroups().erase(groupName); }

ActionPreventionCore* ActionPrevention::Find(const std::string& groupName) {
  auto& groups = AllGroups();
  auto it = groups.find(groupName);
  return it == groups.end() ? nullptr : &it->second;
}

void ActionPrevention::Invoke(const Action& action) { Invoke(DefaultGroup, action); }

void ActionPrevention::Invoke(const std::string& groupName, const Action& action) {
  Group(groupName).Invoke(action);
}

void ActionPrevention::Invoke(const Action& action, float time) { Invoke(DefaultGroup, action, time); }

// The time holds for this run only: with 2 passed at clock 10 the group refuses until 12, and a
// plain Invoke after that uses the core's own interval again.
void ActionPrevention::Invoke(const std::string& groupName, const Action& action, float time) {
  Group(groupName).Invoke(action, time);
}

void ActionPrevention::ForceInvoke(const Action& action) { ForceInvoke(DefaultGroup, action); }

void ActionPrevention::ForceInvoke(const std::string& groupName, const Action& action) {
  Group(groupName).ForceInvoke(action);
}

void ActionPrevention::ForceInvoke(const Action& action, float time) {
  ForceInvoke(DefaultGroup, action, time);
}

void ActionPrevention::ForceInvoke(const std::string& groupName, const Action& action, float time) {
  Group(groupName).ForceInvoke(action, time);
}

}  // namespace velmora
