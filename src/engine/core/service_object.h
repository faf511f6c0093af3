// Service objects: components of which a process has one, found where a scene placed it (so a scene may
// provide one with authored settings) or created on a new root object, and reached from anywhere. The handle
// lives in Statics, so a fresh World starts without one; it empties when the component dies, and the next
// lookup finds or creates anew. What a duplicate does and whether it survives scene changes is the caller's.
//
//   Foo& foo = engine::FindOrCreateService<Foo>(Foo::kObjectName);
//   void Foo::Initialize() { if (!engine::ClaimService(*this)) { /* a duplicate: go */ } }
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"

namespace engine {

template <class T>
struct ServiceSlot {
  Ref<T> instance;
};

/// The cached handle of T's service object (empty until a lookup or a claim sets it).
template <class T>
Ref<T>& ServiceRef() {
  return Statics<ServiceSlot<T>>().instance;
}

/// The cached instance, else the first active one in the loaded scenes (cached); null when there is none.
template <class T>
T* FindService() {
  Ref<T>& cached = ServiceRef<T>();
  if (!cached) cached = World::Current().FindFirst<T>();
  return cached.Get();
}

/// As FindService, but adds one on a new root object named `objectName` when there is none.
template <class T>
T& FindOrCreateService(const std::string& objectName) {
  if (T* found = FindService<T>()) return *found;
  Ref<T>& cached = ServiceRef<T>();
  cached = &World::Current().Create(objectName).template Add<T>();
  return *cached;
}

/// As FindOrCreateService, and `setUp(T&)` runs on an instance that this lookup found in the scenes or made,
/// not on one already cached: where a service gets ready for use the first time it is reached.
template <class T, class SetUp>
T& FindOrCreateService(const std::string& objectName, SetUp&& setUp) {
  if (T* cached = ServiceRef<T>().Get()) return *cached;
  T& service = FindOrCreateService<T>(objectName);
  setUp(service);
  return service;
}

/// For a service's own set-up: takes the place for `self` when it is free and returns true when `self` holds
/// it; false when another live instance does (`self` is a duplicate).
template <class T>
bool ClaimService(T& self) {
  Ref<T>& cached = ServiceRef<T>();
  if (!cached) cached = &self;
  return cached.Get() == &self;
}

}  // namespace engine
