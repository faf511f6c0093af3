// The operating system's request for the user's permission to track them across apps. Desktops never ask;
// the current implementation comes from TrackingAuthorization::Current() and tests may replace it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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

/// A platform that requires the authorisation and answers only when told to (tests).
class ScriptedTrackingAuthorization : public TrackingAuthorization {
 public:
  bool IsRequired() const override { return true; }
  void Request(std::function<void(int32_t status)> onComplete) override;
  /// Delivers `status` to every pending request, in the order they were made.
  void Answer(int32_t status);
  int Requests() const { return _requests; }
  bool Pending() const { return !_pending.empty(); }

 private:
  std::vector<std::function<void(int32_t)>> _pending;
  int _requests = 0;
};

}  // namespace engine
