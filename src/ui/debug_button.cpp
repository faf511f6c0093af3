/*
 * Hooks the button on start; each click makes a popup through PopupUtility and opens it.
 */
#include "ui/debug_button.h"

#include "engine/core/scene_object.h"
#include "ui/debug_popup.h"
#include "ui/popup_utility.h"

namespace velmora {

void DebugButton::Describe(engine::Fields& f) { f("button", &DebugButton::_button); }

void DebugButton::OnStart() {
  if (!_button) _button = Object().Get<engine::Button>();
  _button->onClick.AddListener([this] { OpenPopup(); });
}

void DebugButton::OpenPopup() {
  // A null from MakePopup makes the click do nothing.
  if (DebugPopup* popup = PopupUtility::MakePopup<DebugPopup>()) popup->Open();
}

}  // namespace velmora
