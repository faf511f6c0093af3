/*
 * Makes a popup from its template and writes its texts before handing it back unopened. The title,
 * body and close button are used without a test, so the template must bind all three.
 */
#include "ui/simple_popup.h"

#include "engine/core/scene_object.h"
#include "ui/popup_utility.h"

namespace velmora {

void SimplePopup::Describe(engine::Fields& f) {
  PopupBase::Describe(f);
  f("title", &SimplePopup::title);
  f("body", &SimplePopup::body);
  f("closeButton", &SimplePopup::closeButton);
}

void SimplePopup::Initialize() {
  closeButton->onClick.AddListener([this] { Close(); });
  IsInitialized(true);
}

SimplePopup* SimplePopup::Create(const std::optional<std::string>& title, const std::string& body) {
  SimplePopup* popup = PopupUtility::MakePopup<SimplePopup>();
  if (!popup) return nullptr;
  // Absent and empty titles take the same path, leaving the label's own text untouched.
  if (!title || title->empty()) {
    if (engine::SceneObject* bar = popup->title->Object().Parent()) bar->SetActive(false);
  } else {
    popup->title->text = *title;
  }
  popup->body->text = body;
  return popup;
}

}  // namespace velmora
