/*
 * Makes a message popup from its template, writes its texts, then opens it. Title, message and
 * close button are each tested before use, so a template may lack them.
 */
#include "ui/simple_message_popup.h"

#include "engine/core/scene_object.h"
#include "ui/popup_utility.h"

namespace velmora {

void SimpleMessagePopup::Describe(engine::Fields& f) {
  PopupBase::Describe(f);
  f("closeButton", &SimpleMessagePopup::closeButton);
  f("title", &SimpleMessagePopup::title);
  f("message", &SimpleMessagePopup::message);
  f("closeText", &SimpleMessagePopup::closeText);
}

void SimpleMessagePopup::Initialize() {
  // A repeated call stops here, which keeps the close listener from being attached twice.
  if (IsInitialized()) return;
  // Through the virtual Close, so that a derived popup's own closing runs.
  if (closeButton) closeButton->onClick.AddListener([this] { Close(); });
  IsInitialized(true);
}

void SimpleMessagePopup::Fill(const std::string& titleText, const std::string& messageText) {
  if (engine::Text* label = title.Get()) {
    // The label's parent serves as the title bar; a later call with a non-empty title shows it
    // again.
    engine::SceneObject* bar = label->Object().Parent();
    if (bar) bar->SetActive(!titleText.empty());
    label->text = titleText;
  }
  if (engine::Text* label = message.Get()) label->text = messageText;
}

SimpleMessagePopup* SimpleMessagePopup::Show(const std::string& title, const std::string& message) {
  SimpleMessagePopup* popup = PopupUtility::MakePopup<SimpleMessagePopup>();
  if (!popup) return nullptr;
  popup->Fill(title, message);
  popup->Open();
  return popup;
}

}  // namespace velmora
