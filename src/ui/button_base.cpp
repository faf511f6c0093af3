/*
 * Connects a Button's clicks to the virtual OnClick of a derived class. Initialize runs
 * OnInitialize, which adds the listener, and then the first UpdateView; a click then passes
 * through the throttle group before it reaches OnClick.
 */
#include "ui/button_base.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/widgets/graphic.h"
#include "ui/action_prevention.h"

namespace velmora {

void ButtonBase::Describe(engine::Fields& f) {
  f("button", &ButtonBase::_button);
  f("autoInitialize", &ButtonBase::autoInitialize);
}

engine::Button* ButtonBase::button() {
  if (!_button) _button = Object().Get<engine::Button>();
  return _button.Get();
}

void ButtonBase::OnStart() {
  if (autoInitialize && !_isInitialized) Initialize();
}

void ButtonBase::Initialize() {
  if (_isInitialized) return;
  OnInitialize();
  UpdateView();
  // Set even when no Button was found, so a later Initialize returns at once without trying again.
  _isInitialized = true;
}

void ButtonBase::Shown(bool shown) {
  for (engine::Graphic* graphic : Object().GetAllInChildren<engine::Graphic>())
    if (graphic->Enabled() != shown) graphic->Enabled(shown);
  if (engine::Button* b = button(); b && b->interactable != shown) b->interactable = shown;
}

void ButtonBase::OnInitialize() {
  engine::Button* target = button();
  if (!target) {
    engine::Log::Error("ButtonBase on \"" + Object().Name() + "\": no Button set or on the object");
    return;
  }
  // The listener is held by the Button and may outlive this component, so it keeps a Ref and tests
  // it before use.
  engine::Ref<ButtonBase> self(this);
  target->onClick.AddListener([self] {
    if (!self) return;
    try {
      ActionPrevention::Invoke(ActionPrevention::ButtonClick, [self] {
        if (self) self->OnClick();
      });
    } catch (...) {
      // Already written to the log by the throttle group; one faulty handler must not end the frame loop.
    }
  });
}

}  // namespace velmora
