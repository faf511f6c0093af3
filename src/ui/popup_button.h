// PopupButton<T>: a ButtonBase whose click creates a popup of class T from its template ("Popup/" + T's
// registered name) and opens it. Derived classes fill the popup in SetupPopup, before it opens.
//
// A template can only name registered types, so register each instantiation a scene uses, in
// RegisterGameComponents, under a name of its own:
//   registry.Add<PopupButton<MessagePopup>>("MessagePopupButton");
// or derive to fill the popup, and register the derived class:
//   class HelpButton : public PopupButton<MessagePopup> {
//    protected:
//     void SetupPopup(MessagePopup& popup) override { popup.SetMessage("..."); }
//   };
#pragma once

#include <concepts>

#include "ui/button_base.h"
#include "ui/popup_base.h"
#include "ui/popup_utility.h"

namespace velmora {

template <class T>
requires std::derived_from<T, PopupBase>
class PopupButton : public ButtonBase {
 public:
  void OnClick() override { OpenPopup(); }

  /// Creates the popup, lets SetupPopup fill it and opens it. Nothing opens when T has no template (logged).
  virtual void OpenPopup() {
    T* popup = PopupUtility::MakePopup<T>();
    if (!popup) return;
    SetupPopup(*popup);
    popup->Open();
  }

 protected:
  virtual void SetupPopup(T& /*popup*/) {}
};

}  // namespace velmora
