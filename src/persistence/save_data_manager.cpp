/*
 * Maps the game's progress, statistics and settings onto named integers and texts in GamePrefs,
 * which holds the shared record. Most setters write through when the value changes. A clear
 * instead goes through RecordClear, which changes memory only, and then SetProgress, whose single
 * flush stores everything together.
 */
#include "persistence/save_data_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/statics.h"
#include "persistence/game_prefs.h"

namespace velmora {

struct SaveDataManager::State {
  SaveDataManager _instance;
};

SaveDataManager& SaveDataManager::Instance() { return engine::Statics<State>()._instance; }

void SaveDataManager::SetAppVersion(const std::string& version) {
  GamePrefs::SetString(app_version, version);
}
std::string SaveDataManager::GetAppVersion() { return GamePrefs::GetString(app_version); }

void SaveDataManager::SetNowStage(int32_t num) { GamePrefs::SetInt(last_clear_stage, num); }
int32_t SaveDataManager::GetNowStage() { return GamePrefs::GetInt(last_clear_stage); }

void SaveDataManager::SetTotalApple(int32_t num) { GamePrefs::SetInt(total_apple_num, num); }
int32_t SaveDataManager::GetTotalApple() { return GamePrefs::GetInt(total_apple_num); }

namespace {
std::string StageName(const char* prefix, int32_t stage) { return prefix + std::to_string(stage); }
}  // namespace

// Apples and launches are judged separately, so the stored pair may come from two different
// clears: after a best of 5 apples in 3 launches, a clear with 4 in 2 leaves 5 and 2.
void SaveDataManager::RecordClear(int32_t stage, int32_t apples, int32_t launches) {
  if (stage < 0) return;
  // A stored 0 would make IsCleared report the stage as never cleared.
  launches = std::max(launches, 1);
  const bool first = !IsCleared(stage);
  if (first || apples > GetBestApple(stage))
    GamePrefs::SetInt(StageName(best_apple_prefix, stage), apples, false);
  // Without the first-clear test nothing would be stored here, since no count is below the 0 read
  // for an absent name.
  if (first || launches < GetBestLaunch(stage))
    GamePrefs::SetInt(StageName(best_launch_prefix, stage), launches, false);
}

bool SaveDataManager::IsCleared(int32_t stage) { return GetBestLaunch(stage) > 0; }
int32_t SaveDataManager::GetBestApple(int32_t stage) {
  return GamePrefs::GetInt(StageName(best_apple_prefix, stage));
}
int32_t SaveDataManager::GetBestLaunch(int32_t stage) {
  return GamePrefs::GetInt(StageName(best_launch_prefix, stage));
}

int32_t SaveDataManager::GetTotalLaunch() { return GamePrefs::GetInt(total_launch_num); }
void SaveDataManager::AddLaunch() {
  const int32_t n = GetTotalLaunch();
  // Stops at the maximum because adding one there would be signed overflow.
  if (n < std::numeric_limits<int32_t>::max()) GamePrefs::SetInt(total_launch_num, n + 1);
}

// The switches are stored inverted, so the 0 read for an absent name means on.
bool SaveDataManager::IsMusicOn() { return GamePrefs::GetInt(music_off) == 0; }
void SaveDataManager::IsMusicOn(bool on) { GamePrefs::SetInt(music_off, on ? 0 : 1); }
bool SaveDataManager::IsSoundOn() { return GamePrefs::GetInt(sound_off) == 0; }
void SaveDataManager::IsSoundOn(bool on) { GamePrefs::SetInt(sound_off, on ? 0 : 1); }
bool SaveDataManager::IsVibrationOn() { return GamePrefs::GetInt(vibration_off) == 0; }
void SaveDataManager::IsVibrationOn(bool on) { GamePrefs::SetInt(vibration_off, on ? 0 : 1); }
// Clamped on reading too, as the record itself accepts any integer.
int32_t SaveDataManager::MusicLevel() { return std::clamp(GamePrefs::GetInt(music_level, 100), 0, 100); }
void SaveDataManager::MusicLevel(int32_t percent) {
  GamePrefs::SetInt(music_level, std::clamp(percent, 0, 100));
}
int32_t SaveDataManager::SoundLevel() { return std::clamp(GamePrefs::GetInt(sound_level, 100), 0, 100); }
void SaveDataManager::SoundLevel(int32_t percent) {
  GamePrefs::SetInt(sound_level, std::clamp(percent, 0, 100));
}
std::string SaveDataManager::Language() { return GamePrefs::GetString(language); }
void SaveDataManager::Language(const std::string& code) { GamePrefs::SetString(language, code); }

// The explicit Flash writes even when both values are unchanged, as when a stage is replayed for
// no apples; a flushing SetInt would return early and leave RecordClear's changes in memory.
void SaveDataManager::SetProgress(int32_t nowStage, int32_t totalApple) {
  GamePrefs::SetInt(last_clear_stage, nowStage, false);
  GamePrefs::SetInt(total_apple_num, totalApple, false);
  GamePrefs::Flash();
}

}  // namespace velmora
