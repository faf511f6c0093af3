// What the game model needs from outside it, each a small interface it is given: the saved progress, the
// play reports (analytics and play data), vibration and sound. The game scene gives it the real ones; a test
// gives it fakes.
#pragma once

#include <string>

namespace velmora {

/// A stage's best clear: the most apples and, separately, the fewest launches. Never cleared: launches 0.
struct BestResult {
  int apples = 0;
  int launches = 0;

  bool Cleared() const { return launches > 0; }
  /// The best after a clear with `apples` and `launches` (at least one launch counts).
  BestResult After(int apples, int launches) const;
  bool operator==(const BestResult&) const = default;
};

/// Stars a stage's best clear earned: one per apple, at most the result popup's three.
constexpr int kStarsPerStage = 3;
int StarsOf(int bestApple);

class ProgressStore {
 public:
  virtual ~ProgressStore() = default;
  /// The next new stage (the main stages cleared in turn).
  virtual int NowStage() const = 0;
  virtual int TotalApple() const = 0;
  virtual BestResult Best(int stage) const = 0;
  /// Writes a clear's outcome together: the stage's best results, the next new stage and the apple total.
  virtual void SaveClear(int stage, BestResult best, int nowStage, int totalApple) = 0;
  /// Counts a launch over every attempt (the first-launch hint reads it).
  virtual void AddLaunch() = 0;
};

enum class AttemptResult { Clear, Failure, Quit };

class PlayReport {
 public:
  virtual ~PlayReport() = default;
  /// `area` is the world (from 1); `stage` the stage number (from 1).
  virtual void AttemptStart(int area, int stage) = 0;
  virtual bool AttemptOpen() const = 0;
  virtual void AttemptEnd(AttemptResult result, int apples, float life, const std::string& quit) = 0;
  virtual void Launch() = 0;
  virtual void StageStart(int stage) = 0;
  virtual void StageClear(int stage) = 0;
  virtual void StageOver(int stage) = 0;
};

class Vibration {
 public:
  virtual ~Vibration() = default;
  virtual void Short() = 0;
  virtual void Long() = 0;
};

class SoundOut {
 public:
  virtual ~SoundOut() = default;
  /// Plays a sound effect by its path without extension ("Audio/fail").
  virtual void Play(const std::string& effect) = 0;
};

struct GameServices {
  ProgressStore& store;
  PlayReport& report;
  Vibration& vibration;
  SoundOut& sound;
};

}  // namespace velmora
