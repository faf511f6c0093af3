/*
 * Holds posted callbacks in one Statics queue until Deliver runs them in posting order.
 */
#include "engine/device/device_callbacks.h"

#include "engine/core/statics.h"

namespace engine {

namespace {
struct Queue {
  std::vector<std::function<void()>> callbacks;
};
}  // namespace

void DeviceCallbacks::Post(std::function<void()> callback) {
  if (callback) Statics<Queue>().callbacks.push_back(std::move(callback));
}

void DeviceCallbacks::Deliver() {
  // The batch is taken out before any callback runs, so one that posts again fills the queue, not
  // the vector being looped over.
  auto due = std::move(Statics<Queue>().callbacks);
  Statics<Queue>().callbacks.clear();
  for (auto& callback : due) callback();
}

size_t DeviceCallbacks::Pending() { return Statics<Queue>().callbacks.size(); }

}  // namespace engine
