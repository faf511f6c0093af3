// SonavoManagerSingleton<T>: the singleton rule for a concrete manager class T (which passes itself). The one
// instance is found in the loaded scenes or made on a new top-level object named after T, and kept across
// scene changes; a second manager that a scene brings destroys its own object when it initialises.
#pragma once

#include "audio/sonavo_manager_base.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"

namespace velmora {

template <class T>
class SonavoManagerSingleton : public SonavoManagerBase {
 public:
  /// The manager, made on demand; usable from any scene without set-up.
  static T& instance() {
    engine::Ref<T>& current = Slot();
    if (!current) {
      engine::World& world = engine::World::Current();
      T* found = world.FindFirst<T>();
      current = found ? found : &world.Create(T::kTypeName).template Add<T>();
    }
    if (!current->IsInitialized()) current->Initialize();
    return *current.Get();
  }

  void Initialize() override {
    engine::Ref<T>& current = Slot();
    if (!current) current = static_cast<T*>(this);
    if (current.Get() != this) {
      GetWorld().Destroy(Object());
      return;
    }
    if (!IsInitialized()) {
      GetWorld().KeepAcrossScenes(Object());
      IsInitialized(true);
    }
  }

 private:
  struct InstanceSlot {
    engine::Ref<T> value;
  };
  // Process-wide, owned by the World: a fresh World starts without a manager.
  static engine::Ref<T>& Slot() { return engine::Statics<InstanceSlot>().value; }
};

}  // namespace velmora
