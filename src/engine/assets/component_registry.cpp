/*
 * Keeps the component types and finds them by name or by exact C++ type; copying a component and
 * invoking its operations both go through the fields its type describes.
 */
#include "engine/assets/component_registry.h"

#include <cassert>

#include "engine/core/transform.h"

namespace engine {

// Only described fields are carried over; the rest keep what the factory gave them. The enabled
// state is copied separately.
std::unique_ptr<Component> ComponentType::Copy(const Component& prototype) const {
  std::unique_ptr<Component> c = create();
  for (const FieldInfo& f : fields.List()) f.copy(*c, prototype);
  c->Enabled(prototype.Enabled());
  return c;
}

void ComponentRegistry::Insert(std::unique_ptr<ComponentType> type) {
  assert(!_byName.count(type->name) && "a component type name is registered twice");
  // Both maps hold raw pointers to the heap object, which stays put when _types grows or takes
  // ownership.
  _byName[type->name] = type.get();
  _byId[type->id] = type.get();
  _types.push_back(std::move(type));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = _byName.find(std::string(name));
  return it == _byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index id) const {
  auto it = _byId.find(id);
  return it == _byId.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::TypeOf(const Component& component) const {
  // typeid looks at the object's dynamic type, so an unregistered subclass of a registered type
  // gives null.
  return Find(std::type_index(typeid(component)));
}

bool ComponentRegistry::Invoke(Component& component, std::string_view operation) const {
  // Operations are looked up on the exact type; Describe chains make inherited ones visible there.
  const ComponentType* type = TypeOf(component);
  if (!type) return false;
  const auto* op = type->fields.FindOperation(operation);
  if (!op) return false;
  (*op)(component);
  return true;
}

}  // namespace engine
