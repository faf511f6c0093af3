// The lookup behind a persistent service (BackendManager, the analytics wrappers): one instance per process,
// found in the loaded scenes (so a scene may provide one with authored settings) or created on a new object
// named T::kObjectName, and kept across scene changes. The cache lives in Statics.
//
//   static Foo& Instance() { return PersistentInstance<Foo>(); }
//   void OnCreate() override { ClaimPersistentInstance(*this); }   // a second instance destroys its object
#pragma once

#include "engine/core/service_object.h"

namespace velmora {

template <class T>
T& PersistentInstance() {
  T& instance = engine::FindOrCreateService<T>(T::kObjectName);
  engine::World::Current().KeepAcrossScenes(instance.Object());
  return instance;
}

/// For T's OnCreate. Returns false, and destroys `self`'s object at the end of the frame, when another live
/// instance already holds the place; otherwise records `self` as the instance.
template <class T>
bool ClaimPersistentInstance(T& self) {
  if (engine::ClaimService(self)) return true;
  self.GetWorld().Destroy(self.Object());
  return false;
}

}  // namespace velmora
