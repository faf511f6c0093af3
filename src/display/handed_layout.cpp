#include "display/handed_layout.h"

#include "engine/core/scene_object.h"
#include "engine/widgets/rect_transform.h"
#include "ui/game_settings.h"

namespace velmora {

void HandedLayout::Follow() {
  if (GameSettings::IsOn(GameSettings::Switch::LeftHanded) != _mirrored) Mirror();
}

void HandedLayout::Mirror() {
  // A mirror is its own undo: the same step turns the layout back.
  for (engine::SceneObject* child : Object().Children()) {
    engine::RectTransform* rect = child->Get<engine::RectTransform>();
    if (!rect) continue;
    const float minX = rect->anchorMin.x;
    rect->anchorMin.x = 1 - rect->anchorMax.x;
    rect->anchorMax.x = 1 - minX;
    rect->pivot.x = 1 - rect->pivot.x;
    rect->anchoredPosition.x = -rect->anchoredPosition.x;
  }
  _mirrored = !_mirrored;
}

}  // namespace velmora
