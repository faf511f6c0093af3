#include "game/model/game_model.h"

#include <algorithm>

#include "engine/core/math.h"

namespace velmora {

BestResult BestResult::After(int apples, int launches) const {
  launches = std::max(launches, 1);
  const bool first = !Cleared();
  return {first || apples > this->apples ? apples : this->apples,
          first || launches < this->launches ? launches : this->launches};
}

int StarsOf(int bestApple) { return std::clamp(bestApple, 0, kStarsPerStage); }

namespace {
const WorldMap kNoWorlds;
}  // namespace

GameModel::GameModel(GameServices services) : _map(&kNoWorlds), _services(services) {}

void GameModel::Configure(GameRules rules, const WorldMap& map) {
  _rules = rules;
  _map = &map;
}

int GameModel::StageToPlace(int retry, int chosen, int stageCount) const {
  // The save counts main stages only: past the last one is the ending, which replays the last main stage,
  // never the bonus stages listed after it.
  const bool picked = retry >= 0 || chosen >= 0;
  int n = retry >= 0 ? retry : chosen >= 0 ? chosen : _services.store.NowStage();
  const int last = picked ? stageCount - 1 : _map->mainStages - 1;
  if (n > last) n = last;
  // Only the debug popup can store a negative stage; it means "from the beginning".
  return std::max(n, 0);
}

int GameModel::PickAfterClear() const {
  return _map->IsBonus(_stage) ? -1 : std::min(_stage + 1, _map->mainStages - 1);
}

void GameModel::NewAttempt() {
  if (_services.report.AttemptOpen())
    _services.report.AttemptEnd(AttemptResult::Quit, _apples, _life, "retry");
  SetLife(_rules.hpLimit);
  SetApple(0);
  _launches = 0;
  _opened.clear();
  _resultShown = false;
}

void GameModel::Placed(int stage, int par) {
  _stage = stage;
  _par = par;
  _status = StatusEnum::Playing;
  // The world is the play data's area; stages keep the numbers the stage select shows.
  _services.report.AttemptStart(std::max(_map->WorldOf(stage), 0) + 1, stage + 1);
  _services.report.StageStart(stage + 1);
}

void GameModel::SetLife(float life) {
  _life = std::min(std::max(life, 0.0f), _rules.hpLimit);
  if (events.lifeChanged) events.lifeChanged(_life);
}

void GameModel::SetApple(int num) {
  _apples = std::max(num, 0);
  if (events.applesChanged) events.applesChanged(_apples);
}

void GameModel::GetApple(int num) {
  SetApple(engine::math::SaturatingAdd(_apples, num));
  SetLife(_life + _rules.appleAddPoint * static_cast<float>(num));
}

void GameModel::Launch() {
  SetLife(_life + _rules.jumpPoint);
  CountLaunch();
}

void GameModel::CountLaunch() {
  ++_launches;
  _services.report.Launch();
  _services.store.AddLaunch();
  _services.vibration.Short();
}

bool GameModel::Goal() {
  if (_status == StatusEnum::Goal || _stage < 0) return false;
  _status = StatusEnum::Goal;
  ProgressStore& store = _services.store;
  const int world = _map->WorldOf(_stage);
  auto stars = [&store](int stage) { return StarsOf(store.Best(stage).apples); };
  const int starsBefore = world >= 0 ? _map->WorldStars(world, stars) : 0;
  // Replaying an earlier stage never moves the next new stage back, and a bonus stage never moves it at all.
  // The stage, the apple total and the stage's best results are written together.
  const int next = _map->IsBonus(_stage) ? store.NowStage() : std::max(store.NowStage(), _stage + 1);
  store.SaveClear(_stage, store.Best(_stage).After(_apples, _launches), next,
                  engine::math::SaturatingAdd(store.TotalApple(), _apples));
  if (world >= 0) _opened = _map->NewlyOpened(world, starsBefore, _map->WorldStars(world, stars));
  _services.vibration.Long();
  _services.report.AttemptEnd(AttemptResult::Clear, _apples, _life, "");
  _services.report.StageClear(_stage + 1);
  return true;
}

bool GameModel::GameOver() {
  if (_status == StatusEnum::Goal || _stage < 0) return false;
  _status = StatusEnum::Goal;
  _services.report.AttemptEnd(AttemptResult::Failure, _apples, _life, "");
  _services.report.StageOver(_stage + 1);
  _services.sound.Play("Audio/fail");
  return true;
}

void GameModel::Leave() {
  if (_services.report.AttemptOpen()) _services.report.AttemptEnd(AttemptResult::Quit, _apples, _life, "");
}

bool GameModel::Pause() {
  if (_paused || _stage < 0 || _status != StatusEnum::Playing) return false;
  _paused = true;
  _statusBeforePause = _status;
  _status = StatusEnum::Pause;
  return true;
}

bool GameModel::Resume() {
  if (!_paused) return false;
  _paused = false;
  if (_status == StatusEnum::Pause) _status = _statusBeforePause;
  return true;
}

}  // namespace velmora
