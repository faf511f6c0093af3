/*
 * Turns a pointer click or a submit into a sound, provided the component's own switch and the
 * widgets found beside it allow it. Both events meet in Play, which tests that before it looks at
 * the clip, so a disabled button without a clip logs nothing.
 */
#include "ui/button_se.h"

#include "audio/sonavo_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace velmora {

void ButtonSE::Describe(engine::Fields& f) {
  f("interactable", &ButtonSE::m_Interactable);
  f("clickSound", &ButtonSE::clickSound);
  f("button", &ButtonSE::m_Button);
  f("toggle", &ButtonSE::m_Toggle);
}

engine::Button* ButtonSE::button() {
  if (!m_Button) m_Button = Object().Get<engine::Button>();
  return m_Button.Get();
}

engine::Toggle* ButtonSE::toggle() {
  if (!m_Toggle) m_Toggle = Object().Get<engine::Toggle>();
  return m_Toggle.Get();
}

bool ButtonSE::IsInteractable() {
  if (!m_Interactable) return false;
  // A missing widget doesn't veto: with neither Button nor Toggle present, the component's own
  // switch alone decides.
  if (engine::Button* b = button(); b && !b->interactable) return false;
  if (engine::Toggle* t = toggle(); t && !t->interactable) return false;
  return true;
}

void ButtonSE::OnPointerClick(const engine::PointerEventData&) { Play(); }

void ButtonSE::OnSubmit(const engine::BaseEventData&) { Play(); }

void ButtonSE::Play() {
  if (!IsInteractable()) return;
  if (!clickSound) {
    engine::Log::Error("ButtonSE on \"" + Object().Name() + "\": no clickSound set");
    return;
  }
  SonavoManager::instance().PlaySE(clickSound);
}

}  // namespace velmora
