/*
 * Resolves each facet at the time of the call: a live override wins, otherwise the current manager
 * supplies its own, and no result is stored.
 */
#include "analytics/backend_manager.h"

#include "analytics/persistent_service.h"

namespace velmora {

BackendManager& BackendManager::instance() { return PersistentInstance<BackendManager>(); }

void BackendManager::OnCreate() { ClaimPersistentInstance(*this); }

IAnalytics* BackendManager::currentAnalytics() const {
  // An override whose component was destroyed reads as null here, so the lookup falls back to the
  // manager.
  if (IAnalytics* facet = _currentAnalytics.Get()) return facet;
  IManager* manager = currentManager();
  return manager ? manager->AsAnalytics() : nullptr;
}

IAuthentication* BackendManager::currentAuthentication() const {
  if (IAuthentication* facet = _currentAuthentication.Get()) return facet;
  IManager* manager = currentManager();
  return manager ? manager->AsAuthorization() : nullptr;
}

IPushNotification* BackendManager::currentPushNotification() const {
  if (IPushNotification* facet = _currentPushNotification.Get()) return facet;
  IManager* manager = currentManager();
  return manager ? manager->AsPushNotification() : nullptr;
}

}  // namespace velmora
