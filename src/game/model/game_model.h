// GameModel: one attempt at a stage and what it leaves behind, as plain C++: the life and apples of the
// attempt, its launches and status, how it ended, and what a clear writes to the saved progress (the stage's
// best results, the next new stage, the apple total, the bonus stages it opens). It knows nothing of scene
// objects or drawing: the game scene (GameSceneManager) places the stage, drives the model and shows what
// its events report.
//
//   GameModel model(services);  model.Configure(rules, map);
//   model.NewAttempt();  model.Placed(stage, par);   // a stage is on the screen
//   model.Launch();  model.GetApple(1);  model.Goal();
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/model/game_services.h"
#include "game/model/status.h"
#include "game/model/world_map.h"

namespace velmora {

struct GameRules {
  float hpLimit = 0;        // the life an attempt starts with and never exceeds
  float jumpPoint = 0;      // added to the life by each launch (negative: its cost)
  float appleAddPoint = 0;  // added to the life by each apple
};

class GameModel {
 public:
  /// What the model reports as it changes; each may be empty.
  struct Events {
    std::function<void(float life)> lifeChanged;
    std::function<void(int apples)> applesChanged;
  };

  explicit GameModel(GameServices services);
  /// The rules and the worlds of the configuration; until then no rules and one empty world map.
  void Configure(GameRules rules, const WorldMap& map);

  Events events;

  const GameRules& rules() const { return _rules; }
  const WorldMap& map() const { return *_map; }
  float life() const { return _life; }
  int apples() const { return _apples; }
  int launches() const { return _launches; }
  StatusEnum& status() { return _status; }
  StatusEnum status() const { return _status; }
  /// The placed stage (from 0), or -1 before the first.
  int stage() const { return _stage; }
  int par() const { return _par; }
  bool IsLastStage() const { return _stage >= 0 && _stage == _map->mainStages - 1; }
  bool IsBonusStage() const { return _stage >= 0 && _map->IsBonus(_stage); }
  /// The bonus stages the last clear opened (empty after any other outcome).
  const std::vector<int>& OpenedByClear() const { return _opened; }

  /// The stage the next attempt plays: `retry` (the stage just played again) or a `chosen` one (picked in
  /// the stage select) when not -1, else the save's next new stage; only a retry or a pick plays a bonus
  /// stage, past the last main stage is the ending, which replays it; below 0 is the first.
  int StageToPlace(int retry, int chosen, int stageCount) const;
  /// The pick to play on with after a clear of a picked stage: the next main stage; -1 after a bonus stage.
  int PickAfterClear() const;

  /// A new attempt begins: an attempt still open is left as a retry; full life, no apples, no launches.
  void NewAttempt();
  /// Its stage is placed: the attempt starts being reported.
  void Placed(int stage, int par);

  void SetLife(float life);
  void AddLife(float num) { SetLife(_life + num); }
  void SetApple(int num);
  /// `num` apples eaten: each adds one to the count and its life.
  void GetApple(int num);
  /// A launch: its life cost, and CountLaunch.
  void Launch();
  /// Counts a launch of this attempt and over every attempt; vibrates briefly.
  void CountLaunch();

  /// The attempt reached the goal; false if it had already ended (nothing is recorded twice).
  bool Goal();
  /// The attempt failed; false if it had already ended.
  bool GameOver();
  /// The apples a result shows: the attempt's after a clear, none after a failure.
  int ResultApples(bool clear) const { return clear ? _apples : 0; }
  /// The attempt's result has been opened.
  void ResultOpened() { _resultShown = true; }
  bool ResultShown() const { return _resultShown; }
  /// The attempt was left (the scene closed) before it ended.
  void Leave();

  /// Holds the attempt (status Pause) while it is being played; false if it is not, or already held.
  bool Pause();
  /// Lets a held attempt go on with the status it had; false if it was not held.
  bool Resume();
  bool IsPaused() const { return _paused; }

 private:
  GameRules _rules;
  const WorldMap* _map;
  GameServices _services;
  float _life = 0;
  int _apples = 0;
  int _launches = 0;
  StatusEnum _status = StatusEnum::Playing;
  StatusEnum _statusBeforePause = StatusEnum::Playing;
  bool _paused = false;
  bool _resultShown = false;
  int _stage = -1;
  int _par = 0;
  std::vector<int> _opened;
};

}  // namespace velmora
