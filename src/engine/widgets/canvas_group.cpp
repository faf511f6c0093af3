/*
 * Lets colour tracks fade a group by keeping only a colour's alpha, clamped to 0..1, and registers
 * its fields.
 */
#include "engine/widgets/canvas_group.h"

#include "engine/assets/fields.h"

namespace engine {

engine::Color CanvasGroup::Color() const { return {1, 1, 1, alpha}; }

void CanvasGroup::Color(engine::Color color) { alpha = math::Clamp01(color.a); }

void CanvasGroup::Describe(Fields& f) {
  f("alpha", &CanvasGroup::alpha);
  f("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace engine
