// SimpleTwoSelectPopup: a message popup with a second button beside the close button. The class attaches no
// action to it; whoever opens the popup decides what it does:
//
//   auto* popup = PopupUtility::MakePopup<SimpleTwoSelectPopup>();
//   popup->okButton->onClick.AddListener([popup] { Retry(); popup->Close(); });
//   popup->Open();
#pragma once

#include "engine/assets/fields.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "ui/simple_message_popup.h"

namespace velmora {

class SimpleTwoSelectPopup : public SimpleMessagePopup {
 public:
  engine::Ref<engine::Button> okButton;
  engine::Ref<engine::Text> okButtonText;

  /// Creates a question whose four texts are the string-table keys given (the heading, the message, the close
  /// button's, the second button's); null when the popup cannot be made. The caller adds the actions and
  /// opens it.
  static SimpleTwoSelectPopup* CreateQuestion(const char* title, const char* message, const char* closeKey,
                                              const char* okKey);

  static void Describe(engine::Fields& f);
};

}  // namespace velmora
