// SaveDataManager: the names of the game's saved values and their typed accessors. It holds no state of its
// own: every accessor goes through GamePrefs, so a value that changes is on disk when its setter returns.
// The one instance lives in engine::Statics.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

class SaveDataManager {
 public:
  static SaveDataManager& Instance();

  void SetAppVersion(const std::string& version);
  /// "" when never stored.
  std::string GetAppVersion();
  /// The index of the stage to play next in the configured list (the cleared stage's id + 1); stored as it
  /// comes, never clamped: stage placement clamps what it reads.
  void SetNowStage(int32_t num);
  /// 0 when never stored.
  int32_t GetNowStage();
  /// The apples collected over all cleared attempts.
  void SetTotalApple(int32_t num);
  /// 0 when never stored.
  int32_t GetTotalApple();
  /// A cleared attempt: the next stage and the new apple total reach the disk in one write of the record, so
  /// a crash or kill can never keep the one without the other. Changes held back by RecordClear go in the
  /// same write.
  void SetProgress(int32_t nowStage, int32_t totalApple);

  // Best results per stage, by stage index (the index of `last_clear_stage`). A stage counts as cleared once
  // a best launch count is stored: every clear takes at least one launch.
  /// Stores the apples and launches of a clear of `stage` where they beat the stored best (more apples, fewer
  /// launches); the first clear of a stage stores both. Held in memory until the next write of the record
  /// (SetProgress, which a clear always calls next).
  void RecordClear(int32_t stage, int32_t apples, int32_t launches);
  bool IsCleared(int32_t stage);
  /// The most apples gathered in one clear of `stage`; 0 when never cleared.
  int32_t GetBestApple(int32_t stage);
  /// The fewest launches of a clear of `stage`; 0 when never cleared.
  int32_t GetBestLaunch(int32_t stage);

  /// Launches made over all attempts (the first-launch hint stops after a few).
  int32_t GetTotalLaunch();
  /// Counts one more launch, saturating at the largest integer.
  void AddLaunch();

  // Player settings, each on unless switched off (a save without them plays with everything on).
  bool IsMusicOn();
  void IsMusicOn(bool on);
  bool IsSoundOn();
  void IsSoundOn(bool on);
  bool IsVibrationOn();
  void IsVibrationOn(bool on);
  /// The music and sound-effect levels in per cent, 0..100; 100 when never stored. A switch that is off
  /// keeps its level, to come back at when it is switched on again.
  int32_t MusicLevel();
  void MusicLevel(int32_t percent);
  int32_t SoundLevel();
  void SoundLevel(int32_t percent);
  /// The language the player chose ("de", "pt-BR"); "" follows the system's.
  std::string Language();
  void Language(const std::string& code);

 private:
  struct State;

  static constexpr const char* app_version = "app_version";
  // The stage to play next, despite the name; the stored name stays as saved games already have it.
  static constexpr const char* last_clear_stage = "last_clear_stage";
  static constexpr const char* is_all_play = "is_all_play";  // reserved: nothing reads or writes it yet
  static constexpr const char* total_apple_num = "total_apple_num";
  // Later names, appended after the ones above so that a save from an older build reads unchanged and an
  // older build keeps (and writes back) names it does not know. Per-stage names end in the stage index.
  static constexpr const char* best_apple_prefix = "best_apple_";
  static constexpr const char* best_launch_prefix = "best_launch_";
  static constexpr const char* total_launch_num = "total_launch_num";
  static constexpr const char* music_off = "music_off";
  static constexpr const char* sound_off = "sound_off";
  static constexpr const char* vibration_off = "vibration_off";
  static constexpr const char* language = "language";
  static constexpr const char* music_level = "music_level";
  static constexpr const char* sound_level = "sound_level";
};

}  // namespace velmora
