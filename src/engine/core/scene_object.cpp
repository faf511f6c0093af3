/*
 * Keeps a node of the scene tree consistent as components are added, activity is switched and
 * parents change. Whether a node is active in the hierarchy is cached, combining its own flag with
 * its parent's result, and pushed down the subtree. Reparenting moves the node between a parent's
 * child list and the World's root list, then refreshes that cache.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cassert>

#include "engine/core/world.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name) : _world(&world), _name(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::AddComponent(std::unique_ptr<Component> component) {
  assert(component && !component->_object && "a component belongs to one object");
  Component& c = *component;
  c._object = this;
  c._concreteType = detail::ConcreteType(typeid(c));
  // The first Transform added stays the cached one.
  if (!_transform) _transform = As<Transform>(&c);
  _components.push_back(std::move(component));
  _world->OnComponentAdded(c);
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshActive(_parent ? _parent->_activeInHierarchy : true);
}

void SceneObject::RefreshActive(bool parentActive) {
  bool now = parentActive && _activeSelf;
  if (now != _activeInHierarchy) {
    _activeInHierarchy = now;
    // Before the object is built, the flag changes without notice to the World. Once built, a
    // parent is reported before its children.
    if (_built) _world->OnActiveChanged(*this);
  }
  for (SceneObject* child : _children) child->RefreshActive(_activeInHierarchy);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
  // A cycle would make upward walks such as Root() endless.
  assert(parent != this && (!parent || !parent->IsDescendantOf(*this)) &&
         "a parent cannot be its own descendant");
  if (parent == _parent) return;
  Transform& t = GetTransform();
  // World placement must be read before relinking, while the old parent still defines it.
  Vec3 pos = t.Position();
  Quat rot = t.Rotation();
  Vec3 scale = t.LossyScale();
  if (_parent) {
    std::erase(_parent->_children, this);
  } else {
    _world->DetachRoot(*this);
  }
  _parent = parent;
  if (parent) {
    parent->_children.push_back(this);
  } else {
    _world->_sceneRoots.push_back(this);
  }
  if (keepWorldPlacement) {
    t.Position(pos);
    t.Rotation(rot);
    Vec3 ps = parent ? parent->GetTransform().LossyScale() : Vec3{1, 1, 1};
    // World scale 6 under a parent scale of 2 gives local 3; a zero parent axis keeps the world
    // value.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    t.LocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
  } else {
    t.LocalPosition(t.LocalPosition());  // placement is relative to a new parent: bump the version
  }
  RefreshActive(parent ? parent->_activeInHierarchy : true);
}

SceneObject& SceneObject::Root() {
  SceneObject* o = this;
  while (o->_parent) o = o->_parent;
  return *o;
}

// Descends one name per slash, taking the first matching child not being destroyed. An empty path
// returns this object, and a missing name ends the walk with null.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (SceneObject* child : cur->_children)
      if (child->_name == part && !child->_destroying) {
        next = child;
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = _parent; o; o = o->_parent)
    if (o == &ancestor) return true;
  return false;
}

}  // namespace engine
