// StageLabel: shows "Stage N" for the stage in play, so the player always knows where they are.
#pragma once

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/widgets/text.h"

namespace velmora {

class StageLabel : public engine::Component {
 public:
  engine::Ref<engine::Text> label;

  static void Describe(engine::Fields& f) { f("label", &StageLabel::label); }
  void OnFrame() override;

 private:
  int _shown = -1;  // the stage id on screen; the text is rebuilt only when it changes
};

}  // namespace velmora
