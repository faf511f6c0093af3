// SceneEnum: the game's scenes. A scene is loaded by its enumerator's name (assets/Scenes/GameScene.json).
#pragma once

#include "engine/assets/fields.h"

namespace velmora {

enum class SceneEnum : int {
  TitleScene = 0,
  GameScene = 1,
};
VELMORA_ENUM_NAMES(SceneEnum, {SceneEnum::TitleScene, "TitleScene"}, {SceneEnum::GameScene, "GameScene"})

}  // namespace velmora
