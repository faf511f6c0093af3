/*
 * Adds the second button and its caption to the fields the message popup describes.
 */
#include "ui/simple_two_select_popup.h"

namespace velmora {

void SimpleTwoSelectPopup::Describe(engine::Fields& f) {
  SimpleMessagePopup::Describe(f);
  f("okButton", &SimpleTwoSelectPopup::okButton);
  f("okButtonText", &SimpleTwoSelectPopup::okButtonText);
}

}  // namespace velmora
