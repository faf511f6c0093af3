// ScriptedTrackingAuthorization: a platform that requires the user's tracking permission and answers only
// when the test tells it to, for tests of code that waits for the answer.
//
//   auto platform = std::make_shared<engine::ScriptedTrackingAuthorization>();
//   engine::TrackingAuthorization::Use(platform);
//   ...
//   platform->Answer(3);   // every pending request hears 3, in the order they were made
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/device/tracking_authorization.h"

namespace engine {

class ScriptedTrackingAuthorization : public TrackingAuthorization {
 public:
  bool IsRequired() const override { return true; }
  void Request(std::function<void(int32_t status)> onComplete) override {
    ++_requests;
    _pending.push_back(std::move(onComplete));
  }
  /// Delivers `status` to every pending request, in the order they were made.
  void Answer(int32_t status) {
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& callback : pending)
      if (callback) callback(status);
  }
  int Requests() const { return _requests; }
  bool Pending() const { return !_pending.empty(); }

 private:
  std::vector<std::function<void(int32_t)>> _pending;
  int _requests = 0;
};

}  // namespace engine
