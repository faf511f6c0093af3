// GameSound: the game model's sound effects, played through the sound-effect streams.
#pragma once

#include "game/model/game_services.h"

namespace velmora {

class GameSound : public SoundOut {
 public:
  void Play(const std::string& effect) override;
};

}  // namespace velmora
