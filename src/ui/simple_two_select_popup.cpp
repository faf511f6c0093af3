/*
 * Turns the message popup into a question with two answers, its labels set from string-table keys
 * where Fill writes finished text. Each label is skipped when the template lacks it.
 */
#include "ui/simple_two_select_popup.h"

#include "ui/popup_utility.h"

namespace velmora {

SimpleTwoSelectPopup* SimpleTwoSelectPopup::CreateQuestion(const char* title, const char* message,
                                                           const char* closeKey, const char* okKey) {
  auto* question = PopupUtility::MakePopup<SimpleTwoSelectPopup>();
  if (!question) return nullptr;
  if (engine::Text* heading = question->title.Get()) heading->Key(title);
  if (engine::Text* body = question->message.Get()) body->Key(message);
  if (engine::Text* close = question->closeText.Get()) close->Key(closeKey);
  if (engine::Text* ok = question->okButtonText.Get()) ok->Key(okKey);
  return question;
}

void SimpleTwoSelectPopup::Describe(engine::Fields& f) {
  // The title, message and close fields are bound by the base, so only the second button's are
  // added here.
  SimpleMessagePopup::Describe(f);
  f("okButton", &SimpleTwoSelectPopup::okButton);
  f("okButtonText", &SimpleTwoSelectPopup::okButtonText);
}

}  // namespace velmora
