// SerializableDictionary: a map that keeps its entries in the order they were first set and that passes
// through engine::JsonRecord as two parallel lists, "keys" and "values". Part of the saved preference record;
// owned by that record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmora {

template <class TKey, class TValue>
class SerializableDictionary {
 public:
  SerializableDictionary() = default;

  bool ContainsKey(const TKey& key) const { return _index.contains(key); }
  /// The value under `key`, or null.
  const TValue* Find(const TKey& key) const {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_entries[it->second].second;
  }
  /// Adds the entry at the end, or replaces the value in place so that the order of names never changes.
  void Set(const TKey& key, TValue value) {
    auto [it, added] = _index.try_emplace(key, _entries.size());
    if (added)
      _entries.emplace_back(key, std::move(value));
    else
      _entries[it->second].second = std::move(value);
  }
  size_t Count() const { return _entries.size(); }
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }

  /// Before a save: the two lists become a copy of the map, in order.
  void OnBeforeSave() {
    _keys.clear();
    _values.clear();
    for (const auto& [key, value] : _entries) {
      _keys.push_back(key);
      _values.push_back(value);
    }
  }
  /// After a load: the lists' entries go into the map, position by position. Lists of unequal length are read
  /// as far as both go; of two equal names the later wins.
  void OnAfterLoad() {
    size_t n = std::min(_keys.size(), _values.size());
    for (size_t i = 0; i < n; ++i) Set(_keys[i], _values[i]);
  }

  template <class F>
  void DescribeRecord(F& f) {
    f("keys", _keys);
    f("values", _values);
  }

 private:
  std::vector<std::pair<TKey, TValue>> _entries;
  std::unordered_map<TKey, size_t> _index;  // position of each name in _entries
  // The stored form; stale copies outside the two hooks.
  std::vector<TKey> _keys;
  std::vector<TValue> _values;
};

}  // namespace velmora
