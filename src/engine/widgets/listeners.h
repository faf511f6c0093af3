// Listeners: the callbacks a widget calls when something happens (a click, a new value). Listeners are added
// by code at run time and are not part of a component's authored fields, so a clone starts with none.
//
//   button.onClick.AddListener([this] { Close(); });
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Listeners {
 public:
  using Id = int;

  Id AddListener(std::function<void(Args...)> fn) {
    _entries.push_back({++_nextId, std::move(fn)});
    return _nextId;
  }
  void RemoveListener(Id id) {
    std::erase_if(_entries, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { _entries.clear(); }
  size_t Count() const { return _entries.size(); }

  /// Calls every listener in the order added. Listeners added or removed meanwhile take effect next time.
  void Invoke(Args... args) const {
    std::vector<Entry> snapshot = _entries;
    for (const Entry& e : snapshot) e.fn(args...);
  }

 private:
  struct Entry {
    Id id;
    std::function<void(Args...)> fn;
  };
  std::vector<Entry> _entries;
  Id _nextId = 0;
};

}  // namespace engine
