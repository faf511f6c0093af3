// EndingPopup: the celebration after the last stage is cleared: the stars gathered over all stages and the
// apple total. Its Stages button leads to the stage select (a pick places that stage); Title goes back to
// the title.
#pragma once

#include <functional>

#include "engine/assets/fields.h"
#include "engine/widgets/text.h"
#include "ui/menu_popup.h"

namespace velmora {

class EndingPopup : public MenuPopup {
 public:
  engine::Ref<engine::Text> starsText;
  engine::Ref<engine::Text> applesText;
  engine::Ref<engine::Button> stagesButton;
  engine::Ref<engine::Button> titleButton;

  void Initialize() override;
  /// Creates, fills and opens the ending; `play` starts the stage the stage select picks over it.
  static EndingPopup* Show(std::function<void()> play);
  std::function<void()> onPlay;

  static void Describe(engine::Fields& f);
};

}  // namespace velmora
