// GameVibration: the game model's vibration, through the platform's vibration plug-in.
#pragma once

#include "game/model/game_services.h"

namespace velmora {

class GameVibration : public Vibration {
 public:
  void Short() override;
  void Long() override;
};

}  // namespace velmora
