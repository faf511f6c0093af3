// SoundCaption: a short line on the HUD for the sounds that carry meaning (a landing, a failure, a clear),
// shown while the player cannot hear them (effects switched off or at level 0, or the game muted), so no
// one misses what the sound tells. The HUD's one caption shows the latest for a moment, then clears.
#pragma once

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/widgets/text.h"

namespace velmora {

class SoundCaption : public engine::Component {
 public:
  engine::Ref<engine::Text> label;
  /// Seconds a caption stays up (on unscaled time, so a pause does not hold it).
  float seconds = 1.2f;

  /// Shows the caption of `key` ("caption.land") on the scene's caption when effects cannot be heard.
  static void Tell(const char* key);
  /// Whether the player can hear effects now.
  static bool EffectsHeard();

  void OnFrame() override;
  static void Describe(engine::Fields& f);

 private:
  void Show(const char* key);
  float _left = 0;
};

}  // namespace velmora
