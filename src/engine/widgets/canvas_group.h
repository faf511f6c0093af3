// CanvasGroup: fades and disables a whole UI subtree at once. The canvas pass multiplies `alpha` into every
// graphic drawn by its object and descendants (nested groups multiply), and the pointer passes through the
// subtree when `blocksRaycasts` is off or the group is fully transparent, so a hidden popup never swallows a
// press meant for what lies under it. It is an animation colour target: an "alpha" track fades the group.
#pragma once

#include "engine/core/animation_targets.h"
#include "engine/core/component.h"

namespace engine {

class CanvasGroup : public Component, public IColorTarget {
 public:
  float alpha = 1;  // 0..1, multiplied into the subtree's colours
  bool blocksRaycasts = true;

  /// White with the group's alpha: colour tracks write only the alpha, which is all a group has.
  engine::Color Color() const override;
  void Color(engine::Color color) override;
  bool FadesSubtree() const override { return true; }

  static void Describe(Fields& f);
};

}  // namespace engine
