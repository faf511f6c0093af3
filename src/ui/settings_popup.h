// SettingsPopup: the music, sound-effect and vibration switches, opened from the title and the pause popup.
// A switch applies and is saved the moment it is flipped.
#pragma once

#include "engine/assets/fields.h"
#include "engine/widgets/toggle.h"
#include "ui/menu_popup.h"

namespace velmora {

class SettingsPopup : public MenuPopup {
 public:
  engine::Ref<engine::Toggle> musicToggle;
  engine::Ref<engine::Toggle> soundToggle;
  engine::Ref<engine::Toggle> vibrationToggle;
  engine::Ref<engine::Button> closeButton;

  void Initialize() override;
  /// Creates and opens the settings over whatever is showing.
  static SettingsPopup* OpenOver();

  static void Describe(engine::Fields& f);
};

}  // namespace velmora
