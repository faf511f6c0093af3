// As<T>(component): a component seen as T (a component class or an interface it implements), or null, as
// dynamic_cast would answer, without walking the class graph each time. Every component gets a dense index
// for its concrete class when it is added to an object; the answer for one (asked type, concrete class) pair
// is worked out once with dynamic_cast and kept as the offset of the T inside the object, so a lookup in the
// frame is two table reads. The answers are facts about the program's classes, the same for every World, so
// the table is process-wide; it is read and filled on the main thread only (components live there).
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"

namespace engine {

namespace detail {

/// A new dense id for an asked type; the first is 0.
uint32_t NextAskedType();
template <class T>
uint32_t AskedType() {
  static const uint32_t id = NextAskedType();
  return id;
}

/// The dense index of a concrete component class.
uint32_t ConcreteType(const std::type_info& type);

constexpr int32_t kCastUnknown = INT32_MIN;   // not worked out yet
constexpr int32_t kCastNone = INT32_MIN + 1;  // the class is not a T

/// Rows by asked type, columns by concrete class: the T's offset in bytes from the Component, or a
/// sentinel.
extern std::vector<std::vector<int32_t>> gCasts;

inline int32_t KeptCast(uint32_t asked, uint32_t concrete) {
  if (asked >= gCasts.size()) return kCastUnknown;
  const std::vector<int32_t>& row = gCasts[asked];
  return concrete < row.size() ? row[concrete] : kCastUnknown;
}
void KeepCast(uint32_t asked, uint32_t concrete, int32_t offset);

}  // namespace detail

template <class T>
T* As(Component* c) {
  using Plain = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<Plain, Component>) {
    return c;
  } else {
    if (!c) return nullptr;
    const uint32_t asked = detail::AskedType<Plain>();
    int32_t offset = detail::KeptCast(asked, c->_concreteType);
    if (offset == detail::kCastUnknown) {
      Plain* t = dynamic_cast<Plain*>(c);
      offset = t ? static_cast<int32_t>(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c))
                 : detail::kCastNone;
      detail::KeepCast(asked, c->_concreteType, offset);
      return t;
    }
    if (offset == detail::kCastNone) return nullptr;
    if constexpr (std::is_base_of_v<Component, Plain>)
      return static_cast<Plain*>(c);  // a component class: the kept answer says this one is a T
    else
      return reinterpret_cast<Plain*>(reinterpret_cast<char*>(c) + offset);  // an interface it implements
  }
}

template <class T>
const T* As(const Component* c) {
  return As<const T>(const_cast<Component*>(c));
}

}  // namespace engine
