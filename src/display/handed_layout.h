// HandedLayout: mirrors its object's child rectangles left to right while the player's left-handed layout is
// on, so the HUD's controls sit under the other thumb. Only the children's places move; what each draws
// inside its rectangle (a gauge filling from the left, a label's alignment) stays as authored. Follows a
// change of the setting on the next frame.
#pragma once

#include "engine/assets/fields.h"
#include "engine/core/component.h"

namespace velmora {

class HandedLayout : public engine::Component {
 public:
  void OnStart() override { Follow(); }
  void OnLateFrame() override { Follow(); }
  bool IsMirrored() const { return _mirrored; }

  static void Describe(engine::Fields& f) { engine::Component::Describe(f); }

 private:
  void Follow();
  void Mirror();
  bool _mirrored = false;
};

}  // namespace velmora
