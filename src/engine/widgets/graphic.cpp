/*
 * Looks up the RectTransform on the graphic's own object and registers the authored fields; the
 * tint is not among them.
 */
#include "engine/widgets/graphic.h"

#include "engine/assets/fields.h"
#include "engine/core/scene_object.h"
#include "engine/widgets/rect_transform.h"

namespace engine {

RectTransform* Graphic::GetRectTransform() const { return Object().Get<RectTransform>(); }

void Graphic::Describe(Fields& f) {
  f("color", &Graphic::color);
  f("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine
