/*
 * Numbers asked types and concrete classes separately and keeps each As<T> answer in a table
 * indexed by that pair. The rest is the part of a component that reaches its object and World, and
 * StartTask, which stores a task with its component before running its first step.
 */
#include "engine/core/component.h"

#include <cassert>
#include <typeindex>
#include <unordered_map>

#include "engine/core/component_cast.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

namespace detail {

std::vector<std::vector<int32_t>> gCasts;

namespace {
std::unordered_map<std::type_index, uint32_t>& ConcreteTypes() {
  static std::unordered_map<std::type_index, uint32_t> types;
  return types;
}
uint32_t gAskedTypes = 0;
}  // namespace

uint32_t NextAskedType() { return gAskedTypes++; }

uint32_t ConcreteType(const std::type_info& type) {
  auto& types = ConcreteTypes();
  // The size is read before the insertion, so the first class gets 0 and a known class keeps its
  // index.
  return types.try_emplace(std::type_index(type), static_cast<uint32_t>(types.size())).first->second;
}

// Cells added by growth read as kCastUnknown: storing column 5 in an empty row leaves 0 to 4 still
// to be worked out.
void KeepCast(uint32_t asked, uint32_t concrete, int32_t offset) {
  if (asked >= gCasts.size()) gCasts.resize(asked + 1);
  std::vector<int32_t>& row = gCasts[asked];
  if (concrete >= row.size()) row.resize(concrete + 1, kCastUnknown);
  row[concrete] = offset;
}

}  // namespace detail

Component::~Component() = default;

Transform& Component::GetTransform() const { return _object->GetTransform(); }
World& Component::GetWorld() const { return _object->GetWorld(); }

bool Component::IsActiveAndEnabled() const { return _enabled && _object && _object->ActiveInHierarchy(); }

void Component::Enabled(bool on) {
  if (_enabled == on) return;
  _enabled = on;
  // The flag is already changed here, so IsActiveAndEnabled gives the new answer during this call.
  if (_object) _object->GetWorld().OnActiveChanged(*_object);
}

TaskHandle Component::StartTask(Task task) {
  assert(task.Valid() && "StartTask needs a task that has not been started or awaited yet");
  if (_destroying || !task.Valid()) return {};
  // Forget tasks that have finished so that long-lived components do not accumulate frames.
  std::erase_if(_tasks, [](const auto& t) { return t.second.Done(); });
  auto record = std::make_shared<detail::TaskRecord>();
  Task::Handle h = task._h;
  h.promise().record = record;
  TaskHandle handle(record);
  _tasks.emplace_back(std::move(task), handle);
  // This step may call StartTask again and reallocate _tasks, so only the local handles are used
  // from here.
  h.resume();  // the first step runs inside this call
  return handle;
}

}  // namespace engine
