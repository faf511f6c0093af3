#include "engine/core/component.h"

#include <cassert>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return _object->GetTransform(); }
World& Component::GetWorld() const { return _object->GetWorld(); }

bool Component::IsActiveAndEnabled() const { return _enabled && _object && _object->ActiveInHierarchy(); }

void Component::Enabled(bool on) {
  if (_enabled == on) return;
  _enabled = on;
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
  h.resume();  // the first step runs inside this call
  return handle;
}

}  // namespace engine
