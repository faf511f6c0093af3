// SettingsPopup: the music and sound-effect levels, the vibration switch, the language, the accessibility
// choices (reduced motion, larger text, a left-handed layout), sharing play data and moving progress, opened
// from the title and the pause popup. A choice applies and is saved the moment it is made. The language steps
// through the system's own ("System (Deutsch)") and then each shipped language by its own name. Only the rows
// that mean something on this device are shown, one under the other: vibration where the device can vibrate,
// and moving progress to another device where the page offers it (in a browser).
#pragma once

#include <vector>

#include "engine/assets/fields.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "ui/menu_popup.h"

namespace velmora {

class SettingsPopup : public MenuPopup {
 public:
  engine::Ref<engine::Toggle> musicToggle;
  engine::Ref<engine::Toggle> soundToggle;
  engine::Ref<engine::Toggle> vibrationToggle;
  engine::Ref<engine::Slider> musicSlider;
  engine::Ref<engine::Slider> soundSlider;
  /// The sliders' levels as percentages, written the way the player's language writes them (optional).
  engine::Ref<engine::Text> musicLevel;
  engine::Ref<engine::Text> soundLevel;
  engine::Ref<engine::Toggle> reducedMotionToggle;
  engine::Ref<engine::Toggle> largerTextToggle;
  engine::Ref<engine::Toggle> leftHandedToggle;
  /// Whether anonymous play data goes to the studio (optional in a template).
  engine::Ref<engine::Toggle> playDataToggle;
  engine::Ref<engine::Button> progressButton;  // optional: opens the page's progress dialog
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Text> languageText;
  engine::Ref<engine::Button> previousLanguage;
  engine::Ref<engine::Button> nextLanguage;

  void Initialize() override;
  /// Creates and opens the settings over whatever is showing.
  static SettingsPopup* OpenOver();

  /// Moves the language choice by `step` through the system's and the shipped languages, wrapping round.
  void StepLanguage(int step);

  static void Describe(engine::Fields& f);

 private:
  void ShowLanguage();
  /// Shows the rows this device has and stacks them from the first row's place.
  void ArrangeRows();

  float _authoredPanelHeight = -1;
  std::vector<float> _authoredRowY;  // the shown rows' authored places, in order
};

}  // namespace velmora
