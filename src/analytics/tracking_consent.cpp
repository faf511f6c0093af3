/*
 * Passes both consent calls on to the engine's current tracking-authorization object, fetched
 * afresh on each call, and keeps no state itself.
 */
#include "analytics/tracking_consent.h"

#include "engine/device/tracking_authorization.h"

namespace velmora {

bool TrackingConsent::IsTrackingAuthorizationRequired() {
  return engine::TrackingAuthorization::Current().IsRequired();
}

void TrackingConsent::RequestTrackingAuthorization(std::function<void(int32_t status)> onComplete) {
  engine::TrackingAuthorization::Current().Request(std::move(onComplete));
}

}  // namespace velmora
