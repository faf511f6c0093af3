#include "game/game_scene_manager.h"

#include <algorithm>
#include <string>

#include "analytics/app_event_analytics_manager.h"
#include "analytics/progression_analytics_manager.h"
#include "analytics/tracking_consent.h"
#include "camera/camera_window.h"
#include "camera/follow_camera.h"
#include "camera/stage_preview.h"
#include "display/guage_viewer.h"
#include "display/result_popup.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/statics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/item_object.h"
#include "game/rabbit.h"
#include "game/rabbit_move.h"
#include "game/stage_data.h"
#include "game/velmora_config.h"
#include "persistence/save_data_manager.h"
#include "ui/popup_utility.h"
#include "ui/simple_message_popup.h"

namespace velmora {

namespace {
struct GameSceneManagerInstance {
  engine::Ref<GameSceneManager> instance;
};
}  // namespace

GameSceneManager* GameSceneManager::Instance() {
  auto& cache = engine::Statics<GameSceneManagerInstance>().instance;
  if (!cache) cache = engine::World::Current().FindFirst<GameSceneManager>();
  return cache.Get();
}

void GameSceneManager::Describe(engine::Fields& f) {
  f("followCamera", &GameSceneManager::followCamera);
  f("cameraWindow", &GameSceneManager::cameraWindow);
  f("stagePreview", &GameSceneManager::stagePreview);
  f("rabbitMove", &GameSceneManager::rabbitMove);
  f("appleNum", &GameSceneManager::appleNum);
  f("guage", &GameSceneManager::guage);
}

Rabbit* GameSceneManager::rabbit() const { return _rabbit.Get(); }
StageData* GameSceneManager::stageData() const { return _stageData.Get(); }

void GameSceneManager::OnCreate() {
  if (!IsInitialized()) StartTask(InitializeTask());
}

engine::Task GameSceneManager::InitializeTask() {
  if (IsInitialized()) co_return;
  IsInitialized(true);
  config = VelmoraConfig::Load();
  if (!config) {
    // Nothing can be placed without the configuration; the load has already named what is wrong with it.
    engine::Log::Error("the game cannot start: no usable configuration at " + std::string(VelmoraConfig::path));
    SimpleMessagePopup::Show("Cannot start", "The game's settings are missing or damaged. Please reinstall Velmora.");
    co_return;
  }
  GameStart();
  co_await Setup();
}

engine::Task GameSceneManager::Setup() {
  if (TrackingConsent::IsTrackingAuthorizationRequired()) {
    // The answer may come at any time; the callback only raises a flag that this task reads once a frame.
    auto authorization = std::make_shared<bool>(false);
    TrackingConsent::RequestTrackingAuthorization([authorization](int32_t) { *authorization = true; });
    while (!*authorization) co_await engine::NextFrame{};
  }
  ProgressionAnalyticsManager::Instance().AsManager().InitializeAsync();
  AsyncOperation progressionSync = ProgressionAnalyticsManager::Instance().AsAnalytics()->InitializeAsync();
  AsyncOperation sync = AppEventAnalyticsManager::Instance().AsAnalytics()->InitializeAsync();
  while (!sync.isDone()) co_await engine::NextFrame{};
  engine::Log::Info(std::string("Progression:") + (progressionSync.isSuccess() ? "True" : "False"));
  engine::Log::Info(std::string("AppEvent:") + (sync.isSuccess() ? "True" : "False"));
  // The first stage was placed before the services were ready; report it now that they are.
  if (_stageData) {
    const int stage = _stageData->id + 1;
    Report([stage](IAnalytics& a) { a.SendGameStageStartEvent(stage); });
  }
}

template <class Send>
void GameSceneManager::Report(Send send) {
  for (IAnalytics* analytics : {ProgressionAnalyticsManager::Instance().AsAnalytics(),
                                AppEventAnalyticsManager::Instance().AsAnalytics()})
    if (analytics && analytics->isInitialized()) send(*analytics);
}

void GameSceneManager::GameStart() {
  if (!config) return;
  const float limit = static_cast<float>(config->HPLimit());
  // The gauge learns its maximum before the first fraction is written, so the bar is right from the first frame.
  guage->guageMaxNum = limit;
  SetLife(limit);
  SetApple(0);

  engine::World& world = GetWorld();
  if (StageData* old = _stageData.Get()) {
    if (Rabbit* r = _rabbit.Get()) followCamera->DeleteTarget(r->GetTransform());
    world.Destroy(old->Object());
  }

  const auto& stages = config->stageDatas();
  int n = SaveDataManager::Instance().GetNowStage();
  if (n >= static_cast<int>(stages.size())) n = static_cast<int>(stages.size()) - 1;
  // Only the debug popup can store a negative stage; it means "from the beginning".
  if (n < 0) n = 0;
  engine::SceneObject* stage = world.Clone(*stages[static_cast<size_t>(n)]);
  _stageData = stage ? stage->Get<StageData>() : nullptr;
  if (!_stageData) {
    SimpleMessagePopup::Show("Stage missing", "Stage " + std::to_string(n + 1) + " could not be set up.");
    return;
  }

  _items.clear();
  if (engine::SceneObject* root = _stageData->itemRoot.Get())
    for (ItemObject* item : root->GetAllInChildren<ItemObject>()) _items.emplace_back(item);

  _rabbit = _stageData->rabbit;
  rabbitMove->rabbit = _rabbit;
  followCamera->AddCameraTarget(_rabbit->GetTransform());
  status = StatusEnum::Playing;

  FollowCamera& fc = *followCamera;
  fc.limitLeft = _stageData->limitLeft;
  fc.limitRight = _stageData->limitRight;
  fc.limitUp = _stageData->limitUp;
  fc.limitDown = _stageData->limitDown;

  engine::Camera& camera = *fc.camera();
  float size = _stageData->cameraWidth * 0.5f * static_cast<float>(engine::Screen::Height()) /
               static_cast<float>(engine::Screen::Width());
  camera.OrthographicSize(size);
  fc.lowerLimitSize = size;

  cameraWindow->SetSize(_stageData->windowSize);
  cameraWindow->SetPosition(_stageData->windowPosition);

  engine::Transform& cameraTransform = camera.GetTransform();
  engine::Vec3 p = cameraTransform.Position();
  // A view taller than 10 units keeps its lower edge at y = -5 and extends upward only.
  cameraTransform.Position({0, size > 5 ? size - 5 : 0, p.z});

  engine::Vec3 placed = cameraTransform.Position();
  cameraWindow->targetCameraPosition = placed;
  rabbitMove->targetCameraPosition = placed;
  rabbitMove->targetOrthographicSize = camera.OrthographicSize();
  if (StagePreview* preview = stagePreview.Get()) preview->Play(*_stageData);

  const int number = _stageData->id + 1;
  Report([number](IAnalytics& a) { a.SendGameStageStartEvent(number); });
}

int GameSceneManager::ApplesInStage() const {
  return static_cast<int>(std::count_if(_items.begin(), _items.end(), [](const engine::Ref<ItemObject>& item) {
    return item && item->type == ItemTypeEnum::Apple;
  }));
}

void GameSceneManager::Goal() {
  if (status == StatusEnum::Goal) return;
  status = StatusEnum::Goal;
  _rabbit->rigidbody->Velocity({0, -1});
  SaveDataManager& save = SaveDataManager::Instance();
  save.SetNowStage(_stageData->id + 1);
  save.SetTotalApple(save.GetTotalApple() + _apple);
  const int stage = _stageData->id + 1;
  Report([stage](IAnalytics& a) { a.SendGameStageClearEvent(stage); });
}

void GameSceneManager::GameOver() {
  if (status == StatusEnum::Goal) return;
  status = StatusEnum::Goal;
  _rabbit->rigidbody->Velocity({0, -1});
  const int stage = _stageData->id + 1;
  Report([stage](IAnalytics& a) { a.SendGameStageOverEvent(stage); });
  ResultPopup* popup = PopupUtility::CreatePopup<ResultPopup>();
  popup->GetAppleNum(0, ApplesInStage(), false);
  popup->Open();
}

void GameSceneManager::SetRabbitPosition(engine::Vec3 v) { _rabbit->GetTransform().Position(v); }

void GameSceneManager::GetApple(int num) {
  SetApple(_apple + num);
  SetLife(_life + config->AppleAddPoint() * static_cast<float>(num));
}

void GameSceneManager::SetApple(int num) {
  _apple = std::max(num, 0);
  appleNum->text = "\u00D7 " + std::to_string(_apple);
}

void GameSceneManager::AddLife(float num) { SetLife(_life + num); }

void GameSceneManager::SetLife(float life) {
  float v = std::max(life, 0.0f);
  float limit = static_cast<float>(config->HPLimit());
  if (v > limit) v = limit;
  guage->GuagePer(v / guage->guageMaxNum);
  _life = v;
}

}  // namespace velmora
