/*
 * Turns the interactable, pressed and selected flags into one goal colour and moves the target
 * graphic's tint towards it. Pointer and selection events just set flags; OnLateFrame compares the
 * goal with the last one and starts or advances a fade. OnActivate skips the fade.
 */
#include "engine/widgets/selectable.h"

#include "engine/assets/fields.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

Graphic* Selectable::TargetGraphic() {
  if (!targetGraphic) targetGraphic = Object().Get<Graphic>();
  return targetGraphic.Get();
}

// The order is the priority: a widget disabled while held shows disabledColor although _pressed is
// still set.
Color Selectable::StateColor() const {
  if (!interactable) return disabledColor;
  if (_pressed) return pressedColor;
  if (_selected) return selectedColor;
  return normalColor;
}

void Selectable::SnapTint() {
  _from = _to = StateColor();
  _fade = 1;
  if (Graphic* g = TargetGraphic()) g->Tint(_to);
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) _pressed = true;
}
void Selectable::OnPointerUp(const PointerEventData&) { _pressed = false; }
void Selectable::OnSelect(const BaseEventData&) { _selected = true; }
void Selectable::OnDeselect(const BaseEventData&) { _selected = false; }
void Selectable::OnActivate() { SnapTint(); }
void Selectable::OnDeactivate() {
  _pressed = false;  // a widget hidden mid-press must not come back pressed
}

void Selectable::OnLateFrame() {
  Color goal = StateColor();
  if (!(goal == _to)) {
    Graphic* g = TargetGraphic();
    // Starting from the tint now on screen keeps an interrupted fade from jumping.
    _from = g ? g->Tint() : _to;
    _to = goal;
    _fade = 0;
  }
  if (_fade >= 1) return;
  // A zero duration ends the fade at once and avoids the division. With 0.1 s, a 0.025 s frame
  // advances it by a quarter.
  _fade = fadeDuration > 0 ? math::Clamp01(_fade + Time::UnscaledFrameTime() / fadeDuration) : 1;
  if (Graphic* g = TargetGraphic()) g->Tint(Color::Lerp(_from, _to, _fade));
}

void Selectable::Describe(Fields& f) {
  f("interactable", &Selectable::interactable);
  f("targetGraphic", &Selectable::targetGraphic);
  f("normalColor", &Selectable::normalColor);
  f("pressedColor", &Selectable::pressedColor);
  f("selectedColor", &Selectable::selectedColor);
  f("disabledColor", &Selectable::disabledColor);
  f("fadeDuration", &Selectable::fadeDuration);
}

}  // namespace engine
