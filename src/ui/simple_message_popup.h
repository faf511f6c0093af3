// SimpleMessagePopup: tells the player something that needs no decision (a stage that failed to load, missing
// game data): a title, a message and a close button, in the Error layer above every other popup. It destroys
// itself after closing. Show() is the one call game code needs:
//
//   SimpleMessagePopup::Show(Localization::Text("stage_missing.title"), Localization::Text(...));
#pragma once

#include <string>

#include "engine/assets/fields.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "ui/popup_base.h"

namespace velmora {

class SimpleMessagePopup : public PopupBase {
 public:
  /// Closes the popup; a template may leave it out (a popup closed by its owner).
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> message;
  engine::Ref<engine::Text> closeText;

  velmora::PopupType PopupType() const override { return PopupType::Error; }
  bool AutoDestroy() const override { return true; }
  void Initialize() override;

  /// Creates, fills and opens a message popup; an empty title hides the title bar. Null (with one error line)
  /// when no template is stored.
  static SimpleMessagePopup* Show(const std::string& title, const std::string& message);

  static void Describe(engine::Fields& f);

 protected:
  /// Fills the labels shared by every message popup.
  void Fill(const std::string& titleText, const std::string& messageText);
};

}  // namespace velmora
