#include "persistence/save_data_manager.h"

#include "engine/core/statics.h"
#include "persistence/game_prefs.h"

namespace velmora {

struct SaveDataManager::State {
  SaveDataManager _instance;
};

SaveDataManager& SaveDataManager::Instance() { return engine::Statics<State>()._instance; }

void SaveDataManager::SetAppVersion(const std::string& version) { GamePrefs::SetString(app_version, version); }
std::string SaveDataManager::GetAppVersion() { return GamePrefs::GetString(app_version); }

void SaveDataManager::SetNowStage(int32_t num) { GamePrefs::SetInt(last_clear_stage, num); }
int32_t SaveDataManager::GetNowStage() { return GamePrefs::GetInt(last_clear_stage); }

void SaveDataManager::SetTotalApple(int32_t num) { GamePrefs::SetInt(total_apple_num, num); }
int32_t SaveDataManager::GetTotalApple() { return GamePrefs::GetInt(total_apple_num); }

void SaveDataManager::SetProgress(int32_t nowStage, int32_t totalApple) {
  if (GetNowStage() == nowStage && GetTotalApple() == totalApple) return;
  GamePrefs::SetInt(last_clear_stage, nowStage, false);
  GamePrefs::SetInt(total_apple_num, totalApple, false);
  GamePrefs::Flash();
}

}  // namespace velmora
