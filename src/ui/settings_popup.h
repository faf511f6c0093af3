// SettingsPopup: the music and sound-effect levels, the vibration switch, the language and the accessibility
// choices (reduced motion, larger text, a left-handed layout), opened from the title and the pause popup. A
// choice applies and is saved the moment it is made. The language steps through the system's own ("System
// (Deutsch)") and then each shipped language by its own name.
#pragma once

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
  engine::Ref<engine::Toggle> reducedMotionToggle;
  engine::Ref<engine::Toggle> largerTextToggle;
  engine::Ref<engine::Toggle> leftHandedToggle;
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
};

}  // namespace velmora
