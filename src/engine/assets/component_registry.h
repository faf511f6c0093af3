// ComponentRegistry: the component types that templates may name, each with its factory and its fields.
// Built once at start-up (engine types, then the game's) and read-only afterwards; a World keeps a reference.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/fields.h"

namespace engine {

struct ComponentType {
  std::string name;
  std::type_index id = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  Fields fields;

  /// A new component with the fields of `prototype` (which must be of this type).
  std::unique_ptr<Component> Copy(const Component& prototype) const;
};

class ComponentRegistry {
 public:
  template <class T>
  ComponentRegistry& Add(std::string name) {
    auto type = std::make_unique<ComponentType>();
    type->name = std::move(name);
    type->id = typeid(T);
    type->create = [] { return std::make_unique<T>(); };
    T::Describe(type->fields);
    Insert(std::move(type));
    return *this;
  }

  const ComponentType* Find(std::string_view name) const;
  /// The type registered for the C++ type `id` (exact type), or null.
  const ComponentType* Find(std::type_index id) const;
  /// The registered type of `component` (exact type), or null.
  const ComponentType* TypeOf(const Component& component) const;
  /// Calls the operation `name` registered for the component's type; false when it has none.
  bool Invoke(Component& component, std::string_view operation) const;
  const std::vector<std::unique_ptr<ComponentType>>& Types() const { return _types; }

 private:
  void Insert(std::unique_ptr<ComponentType> type);
  std::vector<std::unique_ptr<ComponentType>> _types;
  std::unordered_map<std::string, const ComponentType*> _byName;
  std::unordered_map<std::type_index, const ComponentType*> _byId;
};

}  // namespace engine
