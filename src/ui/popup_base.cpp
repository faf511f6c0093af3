#include "ui/popup_base.h"

#include "audio/sonavo_manager.h"
#include "engine/assets/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace velmora {

void PopupBase::Describe(engine::Fields& f) {
  f("animator", &PopupBase::animator);
  f("openSound", &PopupBase::openSound);
  f.Operation("OnOpen", &PopupBase::OnOpen);
  f.Operation("OnClose", &PopupBase::OnClose);
}

void PopupBase::OnCreate() {
  // Every popup needs an animator to open and close; add one when the template has none.
  if (!Object().Get<engine::Animator>()) Object().Add<engine::Animator>();
  Reset();
}

engine::Animator* PopupBase::Animator() {
  if (!animator) animator = Object().Get<engine::Animator>();
  return animator.Get();
}

void PopupBase::FireTrigger(const char* trigger) {
  // Deliberately not the accessor: a popup whose template wires no animator never opens.
  if (engine::Animator* a = animator.Get()) a->SetTrigger(trigger);
}

void PopupBase::Open() {
  PlayOpenSound();
  FireTrigger("open");
}

void PopupBase::Open(Callback callback) {
  _onOpenPrivate = std::move(callback);
  PlayOpenSound();
  FireTrigger("open");
}

void PopupBase::PlayOpenSound() {
  if (openSound && animator) SonavoManager::instance().PlaySE(openSound);
}

void PopupBase::Close() { FireTrigger("close"); }

void PopupBase::OnOpen() {
  if (_onOpenPrivate) {
    // Cleared only after the call returns: a callback that throws stays stored.
    _onOpenPrivate(*this);
    _onOpenPrivate = nullptr;
  }
  if (onOpen) onOpen(*this);
}

void PopupBase::OnClose() {
  if (_onClosePrivate) {
    _onClosePrivate(*this);
    _onClosePrivate = nullptr;
  }
  if (onClose) onClose(*this);
  if (AutoDestroy()) GetWorld().DestroyNow(Object());
}

void PopupBase::Reset() {
  if (const engine::ComponentType* type = GetWorld().Registry().TypeOf(*this)) Object().Name(type->name);
}

}  // namespace velmora
