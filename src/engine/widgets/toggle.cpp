/*
 * Flips a stored flag on click or submit, shows or hides the graphic to match, then tells the
 * listeners, who therefore already see the new state.
 */
#include "engine/widgets/toggle.h"

#include "engine/assets/fields.h"

namespace engine {

void Toggle::IsOn(bool on) {
  if (on == _isOn) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  _isOn = on;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.Get()) g->Enabled(_isOn);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) IsOn(!_isOn);
}

void Toggle::OnSubmit(const BaseEventData&) {
  if (IsInteractable()) IsOn(!_isOn);
}

void Toggle::OnActivate() {
  Selectable::OnActivate();
  // Loading can set _isOn without going through the setters, so the graphic is matched here.
  ShowGraphic();
}

void Toggle::Describe(Fields& f) {
  Selectable::Describe(f);
  f("isOn", &Toggle::_isOn);
  f("graphic", &Toggle::graphic);
}

}  // namespace engine
