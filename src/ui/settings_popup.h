// SettingsPopup: the music, sound-effect, vibration and play-data switches, opened from the title and the
// pause popup. A switch applies and is saved the moment it is flipped. Only the rows that mean something on
// this device are shown, one under the other: vibration where the device can vibrate, and moving progress to
// another device where the page offers it (in a browser).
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
  /// Whether anonymous play data goes to the studio (optional in a template).
  engine::Ref<engine::Toggle> playDataToggle;
  engine::Ref<engine::Button> progressButton;  // optional: opens the page's progress dialog
  engine::Ref<engine::Button> closeButton;

  void Initialize() override;
  /// Creates and opens the settings over whatever is showing.
  static SettingsPopup* OpenOver();

  static void Describe(engine::Fields& f);

 private:
  /// Shows the rows this device has and stacks them from the first row's place.
  void ArrangeRows();

  float _authoredPanelHeight = -1;
};

}  // namespace velmora
