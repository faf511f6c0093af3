// ItemObject: a collectible. It sits on the child that carries the trigger collider; showing and hiding act
// on that child's parent, so the picture and the trigger go together.
#pragma once

#include "engine/assets/fields.h"
#include "engine/core/component.h"

namespace velmora {

enum class ItemTypeEnum : int { Apple = 0 };
VELMORA_ENUM_NAMES(ItemTypeEnum, {ItemTypeEnum::Apple, "Apple"})

class ItemObject : public engine::Component {
 public:
  ItemTypeEnum type = ItemTypeEnum::Apple;

  /// Shows or hides the whole collectible (the parent of this object).
  void SetActive(bool b);
  /// Collects the item: an apple hides itself and counts one apple for the game scene manager.
  void ItemGet();

  static void Describe(engine::Fields& f) { f("type", &ItemObject::type); }
};

}  // namespace velmora
