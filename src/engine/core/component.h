// Component: the base of everything that sits on a SceneObject. The World calls its hooks in the frame order
// that App::RunFrame writes down; all hooks are empty by default. A component's tasks end when it is
// destroyed.
//
// Lifecycle: OnCreate once (when its object is first active); OnActivate/OnDeactivate each time the object
// becomes active or inactive in the hierarchy; OnStart once (before its first OnFrame); OnDestroy once.
//
// Hooks must not throw: bad data is reported through the log and a safe outcome. An exception that escapes a
// hook is a programming error and ends the run as an internal error (exit code 2, one line on stderr); the
// World is not unwound into a half-updated frame. Saved progress is unaffected, since every save is written
// through when it is made. A task that throws, by contrast, is logged and ended, and the frame goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/task.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class Fields;
class World;
class Component;
template <class T>
T* As(Component* c);

class Component : public RefTarget {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override;

  SceneObject& Object() const { return *_object; }
  Transform& GetTransform() const;
  World& GetWorld() const;

  /// Disabled components get no frame hooks; their object and its other components are unaffected.
  bool Enabled() const { return _enabled; }
  void Enabled(bool on);
  /// Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  /// Runs the task's first step now; later steps resume from the frame loop. Ends when this component does.
  TaskHandle StartTask(Task task);

  /// The authored fields of Component itself (none); subclasses list theirs and call their base first.
  static void Describe(Fields&) {}

  virtual void OnCreate() {}
  virtual void OnActivate() {}
  virtual void OnDeactivate() {}
  virtual void OnStart() {}
  virtual void OnFixedStep() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnCollisionBegin(const Collision& /*collision*/) {}

 private:
  friend class World;
  friend class SceneObject;
  template <class T>
  friend T* As(Component* c);

  SceneObject* _object = nullptr;
  uint32_t _concreteType = 0;  // dense index of its class, for As<T>
  size_t _hookIndex = 0;       // position in the World's hook list
  bool _enabled = true;
  bool _created = false;     // OnCreate has run
  bool _started = false;     // OnStart has run
  bool _activated = false;   // between OnActivate and OnDeactivate
  bool _destroying = false;  // OnDestroy has run or is queued
  std::vector<std::pair<Task, TaskHandle>> _tasks;
};

}  // namespace engine
