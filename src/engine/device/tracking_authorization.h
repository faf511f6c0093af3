// The operating system's request for the user's permission to track them across apps. Desktops never ask;
// the current implementation comes from TrackingAuthorization::Current() and tests may replace it (with the
// scripted one in tests/support).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class TrackingAuthorization {
 public:
  virtual ~TrackingAuthorization() = default;

  /// Whether this platform needs the user's answer before anything is tracked.
  virtual bool IsRequired() const = 0;
  /// Asks the user; `onComplete` gets the platform's status code, now or later. An empty callback is allowed.
  virtual void Request(std::function<void(int32_t status)> onComplete) = 0;

  /// The implementation in use: the desktop one (never required; answers -1 at once) unless replaced.
  static TrackingAuthorization& Current();
  /// Replaces the implementation for the rest of this World's life (tests).
  static void Use(std::shared_ptr<TrackingAuthorization> implementation);
};

}  // namespace engine
