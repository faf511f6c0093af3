// IManager: a backend service as game code sees it — something to initialise and to ask for the facets it
// offers (analytics, authentication, push notifications). Facets it lacks are answered with null. The service
// object owns its facets; use a returned pointer at once and do not keep it.
#pragma once

#include "analytics/async_operation.h"

namespace velmora {

class IAnalytics;
class IAuthentication;
class IPushNotification;

class IManager {
 public:
  virtual ~IManager() = default;

  /// The service's own start has completed.
  virtual bool isInitialized() const = 0;
  virtual IAnalytics* AsAnalytics() = 0;
  virtual IAuthentication* AsAuthorization() = 0;
  virtual IPushNotification* AsPushNotification() = 0;
  /// Starts the service; after a success, later calls succeed at once without starting it again.
  virtual AsyncOperation InitializeAsync() = 0;
};

}  // namespace velmora
