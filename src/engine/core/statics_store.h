// StaticsStore: the type-keyed storage behind Statics<T>, owned by a World.
#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

/// Type-keyed storage owned by a World. Entries are created on first use and destroyed in reverse order of
/// creation when the World goes away, after its objects.
class StaticsStore {
 public:
  StaticsStore() = default;
  StaticsStore(const StaticsStore&) = delete;
  StaticsStore& operator=(const StaticsStore&) = delete;
  ~StaticsStore() { Clear(); }

  template <class T>
  T& Get() {
    std::type_index key(typeid(T));
    for (auto& e : _entries)
      if (e.key == key) return *static_cast<T*>(e.value.get());
    auto value = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    T* raw = static_cast<T*>(value.get());
    _entries.push_back({key, std::move(value)});
    return *raw;
  }

  void Clear() {
    while (!_entries.empty()) _entries.pop_back();
  }

 private:
  struct Entry {
    std::type_index key;
    std::shared_ptr<void> value;
  };
  std::vector<Entry> _entries;
};

}  // namespace engine
