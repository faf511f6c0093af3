/*
 * Collecting an apple switches off the item's parent object, then adds one to the manager's count.
 */
#include "game/item_object.h"

#include "engine/core/scene_object.h"
#include "game/game_scene_manager.h"

namespace velmora {

void ItemObject::SetActive(bool b) {
  if (engine::SceneObject* parent = Object().Parent()) parent->SetActive(b);
}

void ItemObject::ItemGet() {
  if (type != ItemTypeEnum::Apple) return;
  SetActive(false);
  GameSceneManager::Instance()->GetApple(1);
}

}  // namespace velmora
