#include "persistence/save_progress_store.h"

#include "persistence/save_data_manager.h"

namespace velmora {

int SaveProgressStore::NowStage() const { return SaveDataManager::Instance().GetNowStage(); }
int SaveProgressStore::TotalApple() const { return SaveDataManager::Instance().GetTotalApple(); }

BestResult SaveProgressStore::Best(int stage) const {
  SaveDataManager& save = SaveDataManager::Instance();
  return {save.GetBestApple(stage), save.GetBestLaunch(stage)};
}

void SaveProgressStore::SaveClear(int stage, BestResult best, int nowStage, int totalApple) {
  SaveDataManager& save = SaveDataManager::Instance();
  // The best results wait in the record for SetProgress, which writes all three in one save.
  save.RecordClear(stage, best.apples, best.launches);
  save.SetProgress(nowStage, totalApple);
}

void SaveProgressStore::AddLaunch() { SaveDataManager::Instance().AddLaunch(); }

}  // namespace velmora
