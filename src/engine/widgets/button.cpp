/*
 * Invokes onClick for a pointer click or a submit, but only while interactable.
 */
#include "engine/widgets/button.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnSubmit(const BaseEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
