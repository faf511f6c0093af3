// SettingsPopup: the music, sound-effect and vibration switches and the language, opened from the title and
// the pause popup. A choice applies and is saved the moment it is made. The language steps through the
// system's own ("System (Deutsch)") and then each shipped language by its own name.
#pragma once

#include "engine/assets/fields.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "ui/menu_popup.h"

namespace velmora {

class SettingsPopup : public MenuPopup {
 public:
  engine::Ref<engine::Toggle> musicToggle;
  engine::Ref<engine::Toggle> soundToggle;
  engine::Ref<engine::Toggle> vibrationToggle;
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
