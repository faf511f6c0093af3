// BackendManager: the persistent registry of the backend services in use — a current IManager and,
// optionally, facets that override the manager's own. Found in the loaded scenes or created on first use, and
// kept across scene changes. The services are components; the registry holds weak references, so a destroyed
// service simply reads as none.
#pragma once

#include <cassert>

#include "analytics/i_analytics.h"
#include "analytics/i_authentication.h"
#include "analytics/i_manager.h"
#include "analytics/i_push_notification.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace velmora {

class BackendManager : public engine::Component {
 public:
  static constexpr const char* kObjectName = "BackendManager";
  static BackendManager& instance();

  /// The current service manager, or null. It must be a component (all backend services are).
  IManager* currentManager() const { return _currentManager.Get(); }
  void currentManager(IManager* manager) { _currentManager = manager; }

  /// The override when one is set, else the current manager's facet; null when there is neither.
  IAnalytics* currentAnalytics() const;
  IAuthentication* currentAuthentication() const;
  IPushNotification* currentPushNotification() const;

  void OnCreate() override;

 protected:
  /// A weak reference to a facet implemented by a component.
  template <class I>
  class FacetRef {
   public:
    FacetRef() = default;
    FacetRef(I* facet);  // NOLINT: reads like assigning a pointer
    I* Get() const { return dynamic_cast<I*>(_owner.Get()); }

   private:
    engine::Ref<engine::Component> _owner;
  };

  FacetRef<IAnalytics> _currentAnalytics;
  FacetRef<IAuthentication> _currentAuthentication;
  FacetRef<IPushNotification> _currentPushNotification;

 private:
  FacetRef<IManager> _currentManager;
};

template <class I>
BackendManager::FacetRef<I>::FacetRef(I* facet) : _owner(dynamic_cast<engine::Component*>(facet)) {
  assert((!facet || _owner) && "a backend facet must be implemented by a component");
}

}  // namespace velmora
