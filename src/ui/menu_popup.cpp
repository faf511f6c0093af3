/*
 * Coordinates menus stacked in one layer. CloseThen sets _closing, which silences the OnPress
 * buttons and takes the popup out of Topmost; each popup compares itself with Topmost in
 * OnLateFrame and hides or restores its children when the answer changes.
 */
#include "ui/menu_popup.h"

#include "engine/core/scene_object.h"
#include "ui/action_prevention.h"
#include "ui/popup_utility.h"

namespace velmora {

void MenuPopup::CloseThen(std::function<void()> then) {
  if (_closing) return;
  _closing = true;
  // Replaces any onClose set before, so a handler installed by a derived class does not run as
  // well.
  onClose = [then = std::move(then)](PopupBase&) {
    if (then) then();
  };
  Close();
}

void MenuPopup::OnPress(const engine::Ref<engine::Button>& button, std::function<void()> action) {
  if (!button) return;
  engine::Ref<MenuPopup> self(this);
  button->onClick.AddListener([self, action = std::move(action)] {
    ActionPrevention::Invoke(ActionPrevention::ButtonClick, [self, &action] {
      if (self && !self->_closing) action();
    });
  });
}

void MenuPopup::OnLateFrame() {
  PopupBase* top = Topmost();
  // A popup on top that is not a MenuPopup hides nothing here.
  const bool covered = top && top != this && !_closing && dynamic_cast<MenuPopup*>(top);
  if (covered == _covered) return;
  _covered = covered;
  if (covered) {
    for (engine::SceneObject* child : Object().Children())
      if (child->ActiveSelf()) {
        // Only children that were active are recorded, so those already off stay off afterwards.
        child->SetActive(false);
        _hidden.emplace_back(child);
      }
  } else {
    for (const engine::Ref<engine::SceneObject>& child : _hidden)
      if (child) child->SetActive(true);
    _hidden.clear();
  }
}

PopupBase* MenuPopup::Topmost() {
  engine::Canvas* root = PopupUtility::PopupRoot(PopupType::Normal);
  if (!root) return nullptr;
  PopupBase* top = nullptr;
  for (engine::SceneObject* child : root->Object().Children()) {
    PopupBase* popup = child->Get<PopupBase>();
    if (!popup) continue;
    if (auto* menu = dynamic_cast<MenuPopup*>(popup); menu && menu->IsClosing()) continue;
    top = popup;
  }
  return top;
}

}  // namespace velmora
