// GameSceneManager: the controller and spine of the game scene. It places a stage on every start or restart,
// owns the attempt's life and apple count and shows them, and ends the attempt by reaching the goal or by game
// over. It owns the current stage instance (cloned at each GameStart, destroyed at the next). Other game code
// reaches it through GameSceneManager::Instance().
#pragma once

#include <vector>

#include "engine/assets/fields.h"
#include "engine/core/math.h"
#include "engine/core/task.h"
#include "engine/widgets/text.h"
#include "game/status_enum.h"
#include "ui/scene_base.h"

namespace velmora {

class CameraWindow;
class FollowCamera;
class GuageViewer;
class ItemObject;
class Rabbit;
class RabbitMove;
class StagePreview;
class StageData;
class VelmoraConfig;

class GameSceneManager : public SceneBase {
 public:
  /// The game scene's manager, found in the loaded scene and cached; null when the scene has none.
  static GameSceneManager* Instance();

  engine::Ref<FollowCamera> followCamera;
  engine::Ref<CameraWindow> cameraWindow;
  /// Shows each new stage before its first launch; optional.
  engine::Ref<StagePreview> stagePreview;
  StatusEnum status = StatusEnum::Playing;

  Rabbit* rabbit() const;
  float life() const { return _life; }
  int apple() const { return _apple; }
  const std::vector<engine::Ref<ItemObject>>& items() const { return _items; }
  StageData* stageData() const;
  /// The apple items of the current stage instance, collected or not (what a result shows as the stage's apples).
  int ApplesInStage() const;

  /// The start-up sequence: configuration, then the first stage.
  /// (Named apart from SceneBase::Initialize, which cannot be overridden with a task.)
  engine::Task InitializeTask();
  void GameStart();
  void Goal();
  void GameOver();
  void SetRabbitPosition(engine::Vec3 v);
  void GetApple(int num);
  void SetApple(int num);
  void AddLife(float num);
  void SetLife(float life);

  static void Describe(engine::Fields& f);
  void OnCreate() override;

 private:
  /// The analytics start-up: consent where required, both wrappers, a wait for the app-event one only.
  engine::Task Setup();
  /// Sends one stage event through every analytics wrapper that is ready.
  template <class Send>
  void Report(Send send);

  engine::Ref<Rabbit> _rabbit;
  engine::Ref<RabbitMove> rabbitMove;
  float _life = 0;
  int _apple = 0;
  engine::Ref<engine::Text> appleNum;
  engine::Ref<GuageViewer> guage;
  std::vector<engine::Ref<ItemObject>> _items;
  engine::Ref<StageData> _stageData;
  const VelmoraConfig* config = nullptr;
};

}  // namespace velmora
