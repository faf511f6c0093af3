// SceneObject: a named node of the scene tree. It owns its components (Transform first) and is owned by its
// World, which creates, clones and destroys it; hold a Ref<SceneObject> to keep a reference past a call.
// Inactive objects get no hooks and are found by nothing that looks for active objects.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class SceneObject final : public RefTarget {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& Name() const { return _name; }
  void Name(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void Tag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  Transform& GetTransform() const { return *_transform; }
  World& GetWorld() const { return *_world; }

  SceneObject* Parent() const { return _parent; }
  const std::vector<SceneObject*>& Children() const { return _children; }
  /// Re-parents this object; with `keepWorldPlacement` its world position, rotation and scale stay the same.
  void SetParent(SceneObject* parent, bool keepWorldPlacement = true);
  SceneObject& Root();
  /// The descendant at `path` ("Body/Eye"), or null.
  SceneObject* Find(std::string_view path) const;
  bool IsDescendantOf(const SceneObject& ancestor) const;

  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AddComponent(std::move(c));
    return ref;
  }
  template <class T>
  T* Get() const {
    for (auto& c : _components)
      if (auto* t = As<T>(c.get()); t && !c->_destroying) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAll() const {
    std::vector<T*> out;
    for (auto& c : _components)
      if (auto* t = As<T>(c.get()); t && !c->_destroying) out.push_back(t);
    return out;
  }
  /// The first T on this object or a descendant, depth first; active objects only unless asked.
  template <class T>
  T* GetInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = Get<T>()) return t;
    for (SceneObject* child : _children)
      if (T* t = child->GetInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  /// Every T on this object and its descendants, depth first; active objects only unless asked.
  template <class T>
  std::vector<T*> GetAllInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetInParent() const {
    for (const SceneObject* o = this; o; o = o->_parent)
      if (T* t = o->Get<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
  void AddComponent(std::unique_ptr<Component> component);

 private:
  friend class World;
  friend class Transform;

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (auto& c : _components)
      if (auto* t = As<T>(c.get()); t && !c->_destroying) out.push_back(t);
    for (SceneObject* child : _children) child->CollectInChildren(out, includeInactive);
  }
  void RefreshActive(bool parentActive);

  World* _world;
  std::string _name;
  std::string _tag = "Untagged";
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroying = false;
  bool _built = false;  // false while a clone is being assembled: no hooks yet
  size_t _poolIndex = 0;
  SceneObject* _parent = nullptr;
  std::vector<SceneObject*> _children;
  std::vector<std::unique_ptr<Component>> _components;
  Transform* _transform = nullptr;
};

}  // namespace engine
