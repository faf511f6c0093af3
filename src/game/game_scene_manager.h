// GameSceneManager: the game scene's face of the game model. It places a stage on every start or restart,
// fits the camera to it, drives the model (GameModel: the attempt's life, apples, launches, status and what a
// clear saves) and shows what the model reports; it reads Escape and focus loss to pause. It owns the current
// stage instance (cloned at each GameStart, destroyed at the next). Other game code reaches it through
// GameSceneManager::Instance().
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/fields.h"
#include "engine/core/math.h"
#include "engine/core/task.h"
#include "engine/render/sprite.h"
#include "engine/widgets/text.h"
#include "game/model/game_model.h"
#include "game/stage_bounds.h"
#include "game/status_enum.h"
#include "ui/scene_base.h"

namespace velmora {

class CameraWindow;
class MusicPlayer;
class FollowCamera;
class ResultPopup;
class GuageViewer;
class ItemObject;
class Rabbit;
class RabbitMove;
class StagePreview;
class StageData;
class VelmoraConfig;

class GameSceneManager : public SceneBase {
  // The services the model is given, and the model, come first: `status` below refers into the model.
  struct Services;
  std::unique_ptr<Services> _services;
  GameModel& _model;

 public:
  GameSceneManager();
  ~GameSceneManager() override;

  /// The game scene's manager, found in the loaded scene and cached; null when the scene has none.
  static GameSceneManager* Instance();

  engine::Ref<FollowCamera> followCamera;
  engine::Ref<CameraWindow> cameraWindow;
  /// Shows each new stage before its first launch; optional.
  engine::Ref<StagePreview> stagePreview;
  /// Plays the theme of the placed stage's world; optional.
  engine::Ref<MusicPlayer> music;
  /// The attempt's status, the model's own.
  StatusEnum& status = _model.status();

  Rabbit* rabbit() const;
  float life() const { return _model.life(); }
  int apple() const { return _model.apples(); }
  const GameModel& model() const { return _model; }
  const std::vector<engine::Ref<ItemObject>>& items() const { return _items; }
  StageData* stageData() const;
  /// The apple items of the current stage instance, collected or not (what a result shows as the stage's
  /// apples).
  int ApplesInStage() const;
  /// Launches made in this attempt.
  int launches() const { return _model.launches(); }
  /// Whether the placed stage is the last main stage (its clear ends the game; bonus stages come after it in
  /// the list but are not played in turn).
  bool IsLastStage() const;
  /// Whether the placed stage is a world's bonus stage.
  bool IsBonusStage() const;
  /// The bonus stages the last clear opened (empty after any other outcome).
  const std::vector<int>& OpenedByClear() const { return _model.OpenedByClear(); }
  /// The number of configured stages (0 before the configuration is loaded).
  int StageCount() const;

  /// Counts a launch of this attempt and in the save (the first-launch hint reads it); vibrates briefly.
  void CountLaunch();
  /// Adds the launches and the stage's par to a result popup filled by GetAppleNum, and after a clear of the
  /// last stage offers the ending instead of Next.
  void FillResult(ResultPopup& popup, bool clear) const;

  /// The stage the next GameStart places instead of the save's next new stage: a stage picked in the stage
  /// select, then the stages after it. -1 (the default) places the save's next new stage. Kept for the
  /// process, so a pick on the title reaches the game scene.
  static void ChooseStage(int stage);
  static int ChosenStage();

  /// Stops the game's time, physics, the stage's tasks and the launch input, quietens the music and opens the
  /// pause popup. Only while an attempt is being played and no other popup is up.
  void Pause();
  /// Lets the game run on from where Pause stopped it.
  void Resume();
  bool IsPaused() const { return _model.IsPaused(); }
  /// Where the current stage's rabbit may be during play (set with the stage by GameStart).
  const StageBounds& bounds() const { return _bounds; }

  /// The start-up sequence: configuration, then the first stage.
  /// (Named apart from SceneBase::Initialize, which cannot be overridden with a task.)
  engine::Task InitializeTask();
  void GameStart();
  /// Places the current stage again, from the start with full life (Retry on a result, the HUD's restart).
  void Retry();
  /// Whether the HUD's restart may act: an attempt under way, not paused.
  bool CanRestart() const;
  void Goal();
  void GameOver();
  /// Opens the result of the attempt that just ended (`clear`: reached the goal). Without a result template
  /// the next attempt starts at once, as closing the result would have done.
  void ShowResult(bool clear);
  /// Whether this attempt's result has been opened (the goal reached after a failure opens no second one).
  bool ResultShown() const { return _model.ResultShown(); }
  void SetRabbitPosition(engine::Vec3 v);
  void GetApple(int num);
  void SetApple(int num);
  void AddLife(float num);
  void SetLife(float life);

  static void Describe(engine::Fields& f);
  void OnCreate() override;
  /// Escape (or Android's back key) and focus loss pause; while paused Escape steps back: it closes the
  /// settings or the stage select over the pause menu, or the pause menu itself, which resumes.
  void OnFrame() override;
  void OnDestroy() override;

 private:
  /// The analytics start-up (GamePlayReport::Connect), then the report of the first stage.
  engine::Task Setup();
  /// Fits the camera to the screen's shape when it differs from the one the camera was fitted to (a stage
  /// start, a resized window, a turned phone): the stage's camera width across the screen, a zoom in progress
  /// kept in proportion.
  void FitCamera();
  /// The placed stage's world: its sky behind the stage, and its theme when another is playing.
  void DressWorld();
  /// After repeated failures of the placed stage, `popup` (its failure result) offers the stage's hint.
  void OfferHint(ResultPopup& popup);

  engine::Ref<Rabbit> _rabbit;
  engine::Ref<RabbitMove> rabbitMove;
  engine::Ref<engine::Text> appleNum;
  engine::Ref<GuageViewer> guage;
  std::vector<engine::Ref<ItemObject>> _items;
  engine::Ref<StageData> _stageData;
  StageBounds _bounds;
  const VelmoraConfig* config = nullptr;
  int _retryStage = -1;  // the stage the next GameStart places again, for a retry; -1 otherwise
  std::shared_ptr<const engine::Sprite> _sceneSky;  // the scene's authored sky, for worlds without their own
  int _fittedWidth = 0, _fittedHeight = 0;          // the screen the camera was last fitted to
};

}  // namespace velmora
