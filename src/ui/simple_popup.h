// SimplePopup: a title, a body and a close button in the Normal layer, made and filled by one call. The
// caller opens it; it destroys itself after closing.
//
//   SimplePopup::Create("New record", "You collected every apple!")->Open();
#pragma once

#include <optional>
#include <string>

#include "engine/assets/fields.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "ui/popup_base.h"

namespace velmora {

class SimplePopup : public PopupBase {
 public:
  /// The title; its parent object is the title bar, hidden when there is no title.
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> body;

  velmora::PopupType PopupType() const override { return PopupType::Normal; }
  bool AutoDestroy() const override { return true; }
  void Initialize() override;

  /// A new popup showing `title` (an empty or absent title hides the title bar) and `body`, not yet opened;
  /// null (with one error line) when no template is stored.
  static SimplePopup* Create(const std::optional<std::string>& title, const std::string& body);

  static void Describe(engine::Fields& f);

 private:
  engine::Ref<engine::Button> closeButton;
};

}  // namespace velmora
