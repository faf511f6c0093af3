// GamePlayReport: the game model's play reports: the attempt records of the play data, and the stage events
// every analytics wrapper that is ready hears.
#pragma once

#include "game/model/game_services.h"

namespace velmora {

class GamePlayReport : public PlayReport {
 public:
  void AttemptStart(int area, int stage) override;
  bool AttemptOpen() const override;
  void AttemptEnd(AttemptResult result, int apples, float life, const std::string& quit) override;
  void Launch() override;
  void StageStart(int stage) override;
  void StageClear(int stage) override;
  void StageOver(int stage) override;
};

}  // namespace velmora
