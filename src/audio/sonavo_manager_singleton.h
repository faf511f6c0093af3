// SonavoManagerSingleton<T>: the singleton rule for a concrete manager class T (which passes itself). The one
// instance is found in the loaded scenes or made on a new top-level object named T::kObjectName, and kept
// across scene changes; a second manager that a scene brings destroys its own object when it initialises.
#pragma once

#include "audio/sonavo_manager_base.h"
#include "engine/core/service_object.h"

namespace velmora {

template <class T>
class SonavoManagerSingleton : public SonavoManagerBase {
 public:
  /// The manager, made on demand; usable from any scene without set-up.
  static T& instance() {
    return engine::FindOrCreateService<T>(T::kObjectName, [](T& found) {
      if (!found.IsInitialized()) found.Initialize();
    });
  }

  void Initialize() override {
    if (!engine::ClaimService(static_cast<T&>(*this))) {
      GetWorld().Destroy(Object());
      return;
    }
    if (!IsInitialized()) {
      GetWorld().KeepAcrossScenes(Object());
      IsInitialized(true);
    }
  }
};

}  // namespace velmora
