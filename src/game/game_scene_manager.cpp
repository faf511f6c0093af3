#include "game/game_scene_manager.h"

#include <algorithm>
#include <string>

#include "analytics/game_play_report.h"
#include "audio/audio_settings.h"
#include "audio/game_sound.h"
#include "audio/music_player.h"
#include "audio/sound_effects.h"
#include "camera/camera_window.h"
#include "camera/follow_camera.h"
#include "camera/stage_preview.h"
#include "display/guage_viewer.h"
#include "display/hint_demo_popup.h"
#include "display/result_popup.h"
#include "display/sound_caption.h"
#include "engine/assets/localization.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/environment.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/service_object.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/hint_route.h"
#include "game/item_object.h"
#include "game/rabbit.h"
#include "game/rabbit_move.h"
#include "game/stage_data.h"
#include "game/velmora_config.h"
#include "persistence/save_progress_store.h"
#include "ui/game_settings.h"
#include "ui/pause_popup.h"
#include "ui/popup_utility.h"
#include "ui/simple_message_popup.h"
#include "vibration/game_vibration.h"

namespace velmora {

struct GameSceneManager::Services {
  SaveProgressStore store;
  GamePlayReport report;
  GameVibration vibration;
  GameSound sound;
  GameModel model{GameServices{store, report, vibration, sound}};
};

GameSceneManager::GameSceneManager() : _services(std::make_unique<Services>()), _model(_services->model) {}
GameSceneManager::~GameSceneManager() = default;

namespace {
// -1 means no stage was chosen, and GameStart then takes the saved one.
struct StageChoice {
  int stage = -1;
};
}  // namespace

void GameSceneManager::ChooseStage(int stage) {
  engine::Statics<StageChoice>().stage = stage < 0 ? -1 : stage;
}
int GameSceneManager::ChosenStage() { return engine::Statics<StageChoice>().stage; }

GameSceneManager* GameSceneManager::Instance() { return engine::FindService<GameSceneManager>(); }

void GameSceneManager::Describe(engine::Fields& f) {
  f("followCamera", &GameSceneManager::followCamera);
  f("cameraWindow", &GameSceneManager::cameraWindow);
  f("stagePreview", &GameSceneManager::stagePreview);
  f("music", &GameSceneManager::music);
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
  GameSettings::Apply();
  config = VelmoraConfig::Load();
  if (!config) co_return;  // missing or broken: the run ends with the configuration's own message
  _model.Configure({static_cast<float>(config->HPLimit()), config->JumpPoint(), config->AppleAddPoint()},
                   config->worlds());
  _model.events.lifeChanged = [this](float life) {
    if (GuageViewer* g = guage.Get()) g->GuagePer(life / g->guageMaxNum);
  };
  _model.events.applesChanged = [this](int apples) {
    if (engine::Text* label = appleNum.Get()) label->text = "\u00D7 " + std::to_string(apples);
  };
  GameStart();
  co_await Setup();
}

engine::Task GameSceneManager::Setup() {
  co_await _services->report.Connect();
  // The first stage was placed before the services were ready; report it now that they are.
  if (_stageData) _services->report.StageStart(_stageData->id + 1);
}

void GameSceneManager::GameStart() {
  if (!config) return;
  // The gauge learns its maximum before the first fraction is written, so the bar is right from the first
  // frame.
  guage->guageMaxNum = _model.rules().hpLimit;
  _model.NewAttempt();

  engine::World& world = GetWorld();
  if (StageData* old = _stageData.Get()) {
    if (Rabbit* r = _rabbit.Get()) followCamera->DeleteTarget(r->GetTransform());
    // Destroys wait for the end of the frame; until then nothing of the old stage (its camera rooms, its
    // rabbit's body) may act on the one that replaces it.
    old->Object().SetActive(false);
    world.Destroy(old->Object());
  }

  NewSoundEffectStage();
  const auto& stages = config->stageDatas();
  // A page that reloaded itself mid-stage asks for that stage back, once.
  int& startStage = engine::Statics<engine::Environment>().startStage;
  if (startStage >= 0) {
    ChooseStage(startStage);
    startStage = -1;
  }
  const int n = _model.StageToPlace(_retryStage, ChosenStage(), static_cast<int>(stages.size()));
  _retryStage = -1;
  engine::SceneObject* stage = world.Clone(*stages[static_cast<size_t>(n)]);
  _stageData = stage ? stage->Get<StageData>() : nullptr;
  if (!_stageData || !_stageData->rabbit || !_stageData->FindFinish()) {
    if (stage) world.Destroy(*stage);
    _stageData = nullptr;
    _rabbit = nullptr;
    SimpleMessagePopup::Show(
        engine::Localization::Text("stage_missing.title"),
        engine::Localization::Text("stage_missing.message", {engine::TextArg::Number("n", n + 1)}));
    return;
  }

  _items.clear();
  if (engine::SceneObject* root = _stageData->itemRoot.Get())
    for (ItemObject* item : root->GetAllInChildren<ItemObject>()) _items.emplace_back(item);

  _rabbit = _stageData->rabbit;
  _rabbit->SetFinish(_stageData->finishTape.Get(), _stageData->goal.Get());
  const engine::Vec3 start = _rabbit->GetTransform().Position();
  _bounds = StageBounds::Of(*_stageData, {start.x, start.y});
  rabbitMove->rabbit = _rabbit;
  followCamera->AddCameraTarget(_rabbit->GetTransform());
  _model.Placed(_stageData->id, _stageData->par);

  FollowCamera& fc = *followCamera;
  fc.limitLeft = _stageData->limitLeft;
  fc.limitRight = _stageData->limitRight;
  fc.limitUp = _stageData->limitUp;
  fc.limitDown = _stageData->limitDown;

  engine::Camera& camera = *fc.camera();
  _fittedWidth = _fittedHeight = 0;
  FitCamera();
  const float size = camera.OrthographicSize();

  cameraWindow->targetFalling = [rabbit = _rabbit] {
    return rabbit && rabbit->status == RabbitStatusEnum::Fall;
  };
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
  // The look along the stage is ours, not the player's: reduced motion leaves the camera where play starts.
  if (StagePreview* preview = stagePreview.Get();
      preview && !GameSettings::IsOn(GameSettings::Switch::ReducedMotion))
    preview->Play(*_stageData);
  DressWorld();
}

void GameSceneManager::Retry() {
  if (_stageData) _retryStage = _stageData->id;
  if (RabbitMove* move = rabbitMove.Get()) move->CancelAim();
  GameStart();
}

bool GameSceneManager::CanRestart() const {
  return _stageData && !_model.IsPaused() && status == StatusEnum::Playing;
}

int GameSceneManager::ApplesInStage() const {
  // References that have become empty are skipped, so an apple whose object is gone is not
  // counted.
  return static_cast<int>(std::count_if(
      _items.begin(), _items.end(),
      [](const engine::Ref<ItemObject>& item) { return item && item->type == ItemTypeEnum::Apple; }));
}

void GameSceneManager::Goal() {
  if (!_stageData || !_model.Goal()) return;
  _rabbit->rigidbody->Velocity({0, -1});
  HintOffer::Cleared(_stageData->id);
  // Playing on from a picked stage goes to the next main stage; after a bonus stage, to the save's next new
  // one.
  if (ChosenStage() >= 0) ChooseStage(_model.PickAfterClear());
}

int GameSceneManager::StageCount() const {
  return config ? static_cast<int>(config->stageDatas().size()) : 0;
}

bool GameSceneManager::IsLastStage() const { return _stageData && _model.IsLastStage(); }

bool GameSceneManager::IsBonusStage() const { return _stageData && _model.IsBonusStage(); }

void GameSceneManager::DressWorld() {
  if (!_stageData) return;
  const WorldMap& map = config->worlds();
  const int world = map.WorldOf(_stageData->id);
  if (world < 0) return;
  const WorldInfo& info = map.worlds[static_cast<size_t>(world)];
  // A wide or tall window's bars belong to the world too, or the Meadow's sky would frame every world.
  engine::Screen::SetBackdrop(info.bars);
  if (FollowCamera* fc = followCamera.Get()) {
    // The scene's own sky stays for a world that names none; it is kept to come back to from another world.
    engine::Camera& camera = *fc->camera();
    if (!_sceneSky) _sceneSky = camera.backgroundSprite;
    std::shared_ptr<const engine::Sprite> sky = _sceneSky;
    if (!info.sky.empty())
      if (auto own = engine::Resources::Load<engine::Sprite>(info.sky)) sky = own;
    camera.backgroundSprite = sky;
  }
  MusicPlayer* player = music.Get();
  if (!player) return;
  const std::string& theme = info.theme;
  if (theme.empty() || (player->playList && player->playList->Path() == theme)) return;
  auto list = engine::Resources::Load<SonavoPlayList>(theme);
  if (!list) return;  // the loader has named the missing play list; the music playing goes on
  player->playList = list;
  // A change of play list waits for the end of the current pass: the old theme stops and the new one starts.
  player->changeAtOnce = true;
  player->PlayMusic();
}

void GameSceneManager::CountLaunch() { _model.CountLaunch(); }

void GameSceneManager::FillResult(ResultPopup& popup, bool clear) const {
  popup.ShowLaunches(_model.launches(), _stageData ? _stageData->par : 0, clear);
  const std::vector<int>& opened = _model.OpenedByClear();
  if (clear && !opened.empty()) {
    popup.ShowOpened(
        opened.size() == 1
            ? engine::Localization::Text("result.bonus_opened",
                                         {engine::TextArg::Number("b", _model.map().BonusNumber(opened[0]))})
            : engine::Localization::Text(
                  "result.bonuses_opened",
                  {engine::TextArg::Number("n", static_cast<long long>(opened.size()))}));
  }
  if (clear && IsLastStage()) popup.OfferEnding();
}

void GameSceneManager::FitCamera() {
  const int w = engine::Screen::Width(), h = engine::Screen::Height();
  FollowCamera* fc = followCamera.Get();
  if (!_stageData || !fc || w <= 0 || h <= 0 || (w == _fittedWidth && h == _fittedHeight)) return;
  const bool first = _fittedWidth == 0;
  _fittedWidth = w;
  _fittedHeight = h;
  engine::Camera& camera = *fc->camera();
  const float size = _stageData->cameraWidth * 0.5f * static_cast<float>(h) / static_cast<float>(w);
  if (first || fc->lowerLimitSize <= 0) {
    camera.OrthographicSize(size);
  } else {
    // The opening look pans from where the camera stood; it ends rather than return to a view of the old
    // shape.
    if (StagePreview* preview = stagePreview.Get()) preview->Skip();
    const float scale = size / fc->lowerLimitSize;
    const float before = camera.OrthographicSize();
    camera.OrthographicSize(before * scale);
    if (RabbitMove* move = rabbitMove.Get()) move->ScaleZoom(scale);
    // The ground stays where it was on the screen: the view grows or shrinks from its lower edge.
    const engine::Vec3 rise{0, camera.OrthographicSize() - before, 0};
    engine::Transform& at = camera.GetTransform();
    at.Position(at.Position() + rise);
    if (CameraWindow* window = cameraWindow.Get()) {
      window->targetCameraPosition += rise;
      window->limitY += rise.y;
    }
  }
  fc->lowerLimitSize = size;
}

void GameSceneManager::OnFrame() {
  FitCamera();
  // A result is due once the rabbit is walking to its burrow, or flying on its last life (a landing with none
  // left ends the attempt): its popup's pictures are made meanwhile, not in the frame that opens it.
  if (status == StatusEnum::Goal || (status == StatusEnum::Playing && _model.life() <= 0))
    ResultPopup::Prepare();
  engine::Environment& env = engine::Statics<engine::Environment>();
  env.backLeaves = false;  // back pauses, resumes or closes a menu
  env.inPlay = status == StatusEnum::Playing && !_model.IsPaused() && _stageData;
  env.stageShown = _stageData ? _stageData->id : -1;
  for (const engine::InputEvent& e : engine::Input::Events()) {
    if (e.type == engine::InputEvent::Type::FocusLost) {
      Pause();
    } else if (e.type == engine::InputEvent::Type::KeyDown && e.key == engine::kKeyEscape) {
      if (!_model.IsPaused()) {
        Pause();
      } else if (PausePopup* popup = PausePopup::Showing()) {
        popup->ResumeGame();
      } else if (auto* menu = dynamic_cast<MenuPopup*>(MenuPopup::Topmost())) {
        menu->CloseThen(nullptr);  // back from the settings or the stage select to the pause menu
      }
    }
  }
}

void GameSceneManager::Pause() {
  if (_model.IsPaused() || !_stageData || status != StatusEnum::Playing) return;
  // Another popup (a debug popup, say) already holds the player's attention.
  engine::Canvas* normal = PopupUtility::PopupRoot(PopupType::Normal);
  if (!normal || normal->Object().GetInChildren<PopupBase>()) return;
  PausePopup* popup = PopupUtility::MakePopup<PausePopup>();
  if (!popup) return;
  popup->onResume = [this] { Resume(); };
  popup->onRestart = [this] {
    Resume();
    GameStart();
  };
  _model.Pause();
  engine::Time::TimeScale(0);
  AudioSettings::Ducked(true);
  if (RabbitMove* move = rabbitMove.Get()) move->CancelAim();
  popup->Open();
}

void GameSceneManager::Resume() {
  if (!_model.Resume()) return;
  engine::Time::TimeScale(1);
  AudioSettings::Ducked(false);
}

void GameSceneManager::OnDestroy() {
  // Leaving the scene from the pause popup: the next scene runs at full speed with the music at its level.
  Resume();
  // An attempt still open here was left by Title (or the game was closed) before it ended.
  _model.Leave();
  engine::Environment& env = engine::Statics<engine::Environment>();
  env.inPlay = false;
  env.stageShown = -1;
  engine::Screen::SetBackdrop("");  // the title and other scenes show the game's usual bars
}

void GameSceneManager::GameOver() {
  if (!_stageData || !_model.GameOver()) return;
  _rabbit->rigidbody->Velocity({0, -1});
  HintOffer::Failed(_stageData->id);
  SoundCaption::Tell("caption.fail");
  ShowResult(false);
}

void GameSceneManager::ShowResult(bool clear) {
  ResultPopup* popup = PopupUtility::MakePopup<ResultPopup>();
  if (!popup) {
    // CreatePopup has logged the missing template. Closing the result is what starts the next attempt, so
    // without one the next attempt starts at once rather than leaving the player stuck.
    GameStart();
    return;
  }
  _model.ResultOpened();
  popup->onNext = [this] { GameStart(); };
  popup->onRetry = [this] { Retry(); };
  popup->GetAppleNum(_model.ResultApples(clear), ApplesInStage(), clear);
  FillResult(*popup, clear);
  if (!clear) OfferHint(*popup);
  popup->Open();
}

void GameSceneManager::OfferHint(ResultPopup& popup) {
  if (!_stageData || !config || !HintOffer::Due(_stageData->id)) return;
  const auto& stages = config->stageDatas();
  const auto index = static_cast<size_t>(_stageData->id);
  if (index >= stages.size() || !stages[index]) return;
  std::shared_ptr<const engine::Template> stage = stages[index];
  const HintRoute* route = HintRoutes::Of(stage->Path());
  if (!route) return;
  engine::Ref<GameSceneManager> self(this);
  popup.OfferHint([self, route, stage] {
    GameSceneManager* manager = self.Get();
    if (!manager) return;
    // Whatever way the demonstration ends (or if it cannot start), the failure result comes back, with Retry.
    auto back = [self] {
      if (self) self->ShowResult(false);
    };
    StageData* shown = manager->stageData();
    if (!shown || !manager->followCamera ||
        !HintDemoPopup::Play(*route, *stage, *shown, *manager->followCamera, back))
      back();
  });
}

void GameSceneManager::SetRabbitPosition(engine::Vec3 v) { _rabbit->GetTransform().Position(v); }

void GameSceneManager::GetApple(int num) { _model.GetApple(num); }
void GameSceneManager::SetApple(int num) { _model.SetApple(num); }
void GameSceneManager::AddLife(float num) { _model.AddLife(num); }
void GameSceneManager::SetLife(float life) { _model.SetLife(life); }

}  // namespace velmora
