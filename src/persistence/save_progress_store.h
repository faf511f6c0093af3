// SaveProgressStore: the game model's saved progress, kept by SaveDataManager in the preference record.
#pragma once

#include "game/model/game_services.h"

namespace velmora {

class SaveProgressStore : public ProgressStore {
 public:
  int NowStage() const override;
  int TotalApple() const override;
  BestResult Best(int stage) const override;
  void SaveClear(int stage, BestResult best, int nowStage, int totalApple) override;
  void AddLaunch() override;
};

}  // namespace velmora
