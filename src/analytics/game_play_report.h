// GamePlayReport: the game model's play reports: the attempt records of the play data, and the stage events
// every analytics wrapper that is ready hears.
#pragma once

#include "engine/core/task.h"
#include "game/model/game_services.h"

namespace velmora {

class GamePlayReport : public PlayReport {
 public:
  /// The analytics start-up: consent where required, both wrappers, a wait for the app-event one only.
  /// Stage events before it ends reach no wrapper.
  engine::Task Connect();
  void AttemptStart(int area, int stage) override;
  bool AttemptOpen() const override;
  void AttemptEnd(AttemptResult result, int apples, float life, const std::string& quit) override;
  void Launch() override;
  void StageStart(int stage) override;
  void StageClear(int stage) override;
  void StageOver(int stage) override;
};

}  // namespace velmora
