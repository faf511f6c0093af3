// Button: a Selectable that calls its click listeners when clicked (pressed and released over it, without a
// drag) or submitted (Enter or Space while selected) — only while interactable.
#pragma once

#include "engine/widgets/listeners.h"
#include "engine/widgets/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Listeners<> onClick;

  void OnPointerClick(const PointerEventData& eventData) override;
  void OnSubmit(const BaseEventData& eventData) override;

  static void Describe(Fields& f) { Selectable::Describe(f); }
};

}  // namespace engine
