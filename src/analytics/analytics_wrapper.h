// AnalyticsWrapper: what the two analytics service wrappers share — a persistent component that is both the
// service's IManager and its IAnalytics, with the initialisation pattern they follow. A wrapper supplies the
// service start (_ManagerInitializeAsync), the service-specific analytics start (StartAnalytics) and the
// events.
//
// Initialisation: IManager::InitializeAsync starts the service once; IAnalytics::InitializeAsync initialises
// the manager first when needed, then starts analytics once (sending the session start event when
// isAutoSendSessionInfo is set). Both return an AsyncOperation; repeating one after a success succeeds at
// once without touching the service. A failed service start leaves the wrapper uninitialised, so the next
// call tries again. The work runs as tasks on the wrapper's object, so it needs no waiting by the caller.
#pragma once

#include <string>

#include "analytics/async_operation.h"
#include "analytics/i_analytics.h"
#include "analytics/i_authentication.h"
#include "analytics/i_database.h"
#include "analytics/i_manager.h"
#include "analytics/i_push_notification.h"
#include "engine/assets/fields.h"
#include "engine/core/component.h"

namespace velmora {

namespace analytics_detail {

// IManager and IAnalytics both name isInitialized and InitializeAsync, with different meanings. These bridges
// give each interface its own implementation, so one class can be both.
class ManagerSlots : public IManager {
 public:
  bool isInitialized() const final { return isManagerInitialized; }
  AsyncOperation InitializeAsync() final { return ManagerInitializeAsync(); }

 protected:
  virtual AsyncOperation ManagerInitializeAsync() = 0;
  bool isManagerInitialized = false;  // the service has been started (and has confirmed it)
};

class AnalyticsSlots : public IAnalytics {
 public:
  bool isInitialized() const final { return isAnalyticsInitialized; }
  AsyncOperation InitializeAsync() final { return AnalyticsInitialize(); }

 protected:
  virtual AsyncOperation AnalyticsInitialize() = 0;
  bool isAnalyticsInitialized = false;
};

}  // namespace analytics_detail

class AnalyticsWrapper : public engine::Component,
                         public analytics_detail::ManagerSlots,
                         public analytics_detail::AnalyticsSlots {
 public:
  /// Whether the analytics start sends the session start event. Authored; a scene-provided wrapper keeps its
  /// own.
  bool isAutoSendSessionInfo = true;

  static void Describe(engine::Fields& f) {
    engine::Component::Describe(f);
    f("isAutoSendSessionInfo", &AnalyticsWrapper::isAutoSendSessionInfo);
  }

  /// This wrapper as a service manager (never null).
  virtual IManager& AsManager() { return *this; }
  /// This wrapper as its analytics facet (never null for a wrapper).
  IAnalytics* AsAnalytics() override { return this; }
  /// Facets no analytics service offers: always null.
  IAuthentication* AsAuthorization() override { return nullptr; }
  IPushNotification* AsPushNotification() override { return nullptr; }
  virtual IDatabase* AsDatabase() { return nullptr; }

 protected:
  /// Starts _ManagerInitializeAsync on this object and returns its operation.
  AsyncOperation ManagerInitializeAsync() override;
  /// Starts _AnalyticsInitialize on this object and returns its operation.
  AsyncOperation AnalyticsInitialize() override;
  /// Starts the service unless isManagerInitialized; sets it (and the operation's isSuccess) once the service
  /// is up, or sets isFail.
  virtual engine::Task _ManagerInitializeAsync(AsyncOperation operation) = 0;
  /// The shared pattern: the manager first when needed (failing with it), then StartAnalytics once.
  virtual engine::Task _AnalyticsInitialize(AsyncOperation operation);
  /// The service's own analytics start, run once per process with the manager up.
  virtual void StartAnalytics() = 0;
};

}  // namespace velmora
