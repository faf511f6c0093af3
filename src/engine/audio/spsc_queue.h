// SpscQueue: a fixed-size ring for one producer thread and one consumer thread, without locks. The mixer's
// commands travel from the main thread to the audio callback through it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace engine {

template <class T, size_t Capacity>
class SpscQueue {
  static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

 public:
  /// Producer side. False when the ring is full (the value is not queued).
  bool Push(const T& value) {
    size_t head = _head.load(std::memory_order_relaxed);
    if (head - _tail.load(std::memory_order_acquire) == Capacity) return false;
    _items[head & (Capacity - 1)] = value;
    _head.store(head + 1, std::memory_order_release);
    return true;
  }
  /// Consumer side: the oldest value, or null when empty. Valid until Pop.
  const T* Front() const {
    size_t tail = _tail.load(std::memory_order_relaxed);
    if (tail == _head.load(std::memory_order_acquire)) return nullptr;
    return &_items[tail & (Capacity - 1)];
  }
  void Pop() { _tail.store(_tail.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

 private:
  std::array<T, Capacity> _items{};
  alignas(64) std::atomic<size_t> _head{0};  // written by the producer
  alignas(64) std::atomic<size_t> _tail{0};  // written by the consumer
};

}  // namespace engine
