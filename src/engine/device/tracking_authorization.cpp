#include "engine/device/tracking_authorization.h"

#include "engine/core/statics.h"

namespace engine {

namespace {

// Desktops have no tracking permission: nothing is asked, and a caller that waits for the answer gets the
// "not determined" code at once.
class DesktopTrackingAuthorization : public TrackingAuthorization {
 public:
  bool IsRequired() const override { return false; }
  void Request(std::function<void(int32_t)> onComplete) override {
    if (onComplete) onComplete(-1);
  }
};

struct InstalledAuthorization {
  std::shared_ptr<TrackingAuthorization> implementation = std::make_shared<DesktopTrackingAuthorization>();
};

}  // namespace

TrackingAuthorization& TrackingAuthorization::Current() {
  return *Statics<InstalledAuthorization>().implementation;
}

void TrackingAuthorization::Use(std::shared_ptr<TrackingAuthorization> implementation) {
  Statics<InstalledAuthorization>().implementation = std::move(implementation);
}

}  // namespace engine
