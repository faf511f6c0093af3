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
  /// a crash or kill can never keep the one without the other. Writes nothing when neither changes.
  void SetProgress(int32_t nowStage, int32_t totalApple);

 private:
  struct State;

  static constexpr const char* app_version = "app_version";
  // The stage to play next, despite the name; the stored name stays as saved games already have it.
  static constexpr const char* last_clear_stage = "last_clear_stage";
  static constexpr const char* is_all_play = "is_all_play";  // reserved: nothing reads or writes it yet
  static constexpr const char* total_apple_num = "total_apple_num";
};

}  // namespace velmora
