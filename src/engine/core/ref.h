// Weak references. Every object and component a World owns has a {slot, generation} handle; a Ref<T> holds
// that handle and reads as empty once the target is destroyed. Raw pointers never outlive a call: keep a Ref.
#pragma once

#include <cstdint>

namespace engine {

struct Handle {
  uint32_t index = 0;  // 0 is never a live slot
  uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
};

/// Base of everything a Ref can point at (scene objects and components).
class RefTarget {
 public:
  RefTarget() = default;
  RefTarget(const RefTarget&) : _handle{} {}  // a copy is a new target with no handle yet
  RefTarget& operator=(const RefTarget&) { return *this; }
  virtual ~RefTarget() = default;

  Handle GetHandle() const { return _handle; }

 private:
  friend class World;
  Handle _handle;
};

namespace detail {
/// The live target of `h` in the current World, or null.
RefTarget* Resolve(Handle h);
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: an empty reference reads naturally as null
  Ref(T* target) : _handle(target ? target->GetHandle() : Handle{}) {}  // NOLINT
  Ref(T& target) : _handle(target.GetHandle()) {}                       // NOLINT
  template <class U>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT: upcasts like pointers

  T* Get() const { return _handle.index ? static_cast<T*>(detail::Resolve(_handle)) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  Handle GetHandle() const { return _handle; }

 private:
  Handle _handle;
};

}  // namespace engine
