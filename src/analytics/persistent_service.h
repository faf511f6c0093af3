// The lookup behind a persistent service (BackendManager, the analytics wrappers): one instance per process,
// found in the loaded scenes (so a scene may provide one with authored settings) or created on a new object
// named after the class, and kept across scene changes. The cache lives in Statics.
//
//   static Foo& Instance() { return PersistentInstance<Foo>("Foo"); }
//   void OnCreate() override { ClaimPersistentInstance(*this); }   // a second instance destroys its object
#pragma once

#include "engine/core/ref.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"

namespace velmora {

template <class T>
struct PersistentInstanceSlot {
  engine::Ref<T> instance;  // empties when its object is destroyed, so the next lookup finds or creates anew
};

template <class T>
T& PersistentInstance(const char* objectName) {
  engine::Ref<T>& cached = engine::Statics<PersistentInstanceSlot<T>>().instance;
  engine::World& world = engine::World::Current();
  if (!cached) {
    T* found = world.FindFirst<T>();
    cached = found ? found : &world.Create(objectName).template Add<T>();
  }
  world.KeepAcrossScenes(cached->Object());
  return *cached;
}

/// For T's OnCreate. Returns false, and destroys `self`'s object at the end of the frame, when another live
/// instance already holds the place; otherwise records `self` as the instance.
template <class T>
bool ClaimPersistentInstance(T& self) {
  engine::Ref<T>& cached = engine::Statics<PersistentInstanceSlot<T>>().instance;
  if (cached && cached.Get() != &self) {
    self.GetWorld().Destroy(self.Object());
    return false;
  }
  cached = &self;
  return true;
}

}  // namespace velmora
