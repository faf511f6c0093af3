#include "display/hint_demo_popup.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/sound_effects.h"
#include "camera/camera_rooms.h"
#include "camera/follow_camera.h"
#include "engine/assets/template.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite_renderer.h"
#include "game/rabbit.h"
#include "game/rabbit_move.h"
#include "game/stage_data.h"
#include "ui/game_settings.h"
#include "ui/popup_utility.h"

namespace velmora {

namespace {

struct PlayingDemo {
  engine::Ref<HintDemoPopup> popup;
};

constexpr float kGhostAlpha = 0.65f;
constexpr int kDemoLayer = 1;
// How long the finish is shown before the demonstration ends, and how long a rabbit that came to rest short
// of it is looked at.
constexpr float kFinishSeconds = 1.2f;
// World units kept around what a launch's view must show.
constexpr float kViewMargin = 1.5f;
constexpr float kGlidePerSecond = 4;

}  // namespace

void HintDemoPopup::Describe(engine::Fields& f) {
  PopupBase::Describe(f);
  f("skipButton", &HintDemoPopup::skipButton);
  f("finger", &HintDemoPopup::finger);
  f("pullMarks", &HintDemoPopup::pullMarks);
}

void HintDemoPopup::Initialize() {
  engine::Ref<HintDemoPopup> self(this);
  if (skipButton)
    skipButton->onClick.AddListener([self] {
      if (self) self->Skip();
    });
  onClose = [](PopupBase& popup) { static_cast<HintDemoPopup&>(popup).End(true); };
  IsInitialized(true);
}

HintDemoPopup* HintDemoPopup::Playing() { return engine::Statics<PlayingDemo>().popup.Get(); }

HintDemoPopup* HintDemoPopup::Play(const HintRoute& route, const engine::Template& stage, StageData& shown,
                                   FollowCamera& camera, std::function<void()> done) {
  HintDemoPopup* popup = PopupUtility::MakePopup<HintDemoPopup>();
  if (!popup) return nullptr;
  if (!popup->Begin(route, stage, shown, camera, std::move(done))) {
    popup->GetWorld().Destroy(popup->Object());
    return nullptr;
  }
  popup->Open();
  return popup;
}

bool HintDemoPopup::Begin(const HintRoute& route, const engine::Template& stage, StageData& shown,
                          FollowCamera& camera, std::function<void()> done) {
  _route = route;
  _done = std::move(done);
  _camera = &camera;
  engine::Camera& view = *camera.camera();
  _cameraHome = camera.GetTransform().Position();
  _sizeHome = view.OrthographicSize();
  camera.previewDriven = true;
  // The demonstration's stage plays in the same place on a physics layer of its own, so it never meets the
  // attempt's (whose rabbit goes on exactly as it would), and the attempt's stage is only not drawn
  // meanwhile. Its colliders take the layer before they join their bodies: the stage is placed under a holder
  // that is still inactive.
  engine::World& world = GetWorld();
  engine::SceneObject& holder = world.Create("HintDemoStage");
  holder.SetActive(false);
  _stage = &holder;
  engine::SceneObject* placed = world.Clone(stage, &holder);
  StageData* data = placed ? placed->Get<StageData>() : nullptr;
  if (!data || !data->rabbit || !data->FindFinish()) return false;
  for (engine::Collider* collider : placed->GetAllInChildren<engine::Collider>(true))
    collider->layer = kDemoLayer;
  // The view is the demonstration's; camera rooms would take the camera from the attempt's stage.
  for (CameraRooms* rooms : placed->GetAllInChildren<CameraRooms>(true)) rooms->Enabled(false);
  _stageData = data;
  _rabbit = data->rabbit;
  Rabbit& ghost = *data->rabbit;
  ghost.demonstration = true;
  // The copy's own tape starts the ghost's walk home, as the placed stage's does for the player's rabbit.
  ghost.SetFinish(data->finishTape.Get(), data->goal.Get());
  for (engine::SpriteRenderer* sprite : ghost.Object().GetAllInChildren<engine::SpriteRenderer>(true)) {
    engine::Color c = sprite->color;
    c.a *= kGhostAlpha;
    sprite->color = c;
  }
  holder.SetActive(true);
  for (engine::Component* c : shown.Object().GetAllInChildren<engine::Component>())
    if (dynamic_cast<engine::WorldDrawable*>(c) && c->Enabled()) {
      c->Enabled(false);
      _hidden.emplace_back(c);
    }
  engine::Statics<PlayingDemo>().popup = this;
  DrawPull(false, {});
  return true;
}

void HintDemoPopup::Skip() {
  if (_ended || _closing) return;
  _closing = true;
  Close();
}

bool HintDemoPopup::PullNow(engine::Vec2& drag) const {
  drag = {};
  if (_next >= _route.pulls.size()) return false;
  const HintPull& pull = _route.pulls[_next];
  const int press = HintRoute::StepsBefore(pull.press);
  if (_steps < press) return false;
  const int drawn = std::max(1, HintRoute::StepsBefore(pull.press + HintRoute::kDrawFrames) - press);
  const float k = std::min(1.0f, static_cast<float>(_steps - press) / static_cast<float>(drawn));
  drag = pull.drag * k;
  return true;
}

void HintDemoPopup::OnFixedStep() {
  Rabbit* rabbit = _rabbit.Get();
  if (_ended || !rabbit) return;
  // A release at the step the route was found with: a moving platform stands where it stood then.
  if (_next < _route.pulls.size() && rabbit->status == RabbitStatusEnum::Land &&
      _steps >= HintRoute::StepsBefore(_route.pulls[_next].release)) {
    const engine::Vec2 force = RabbitMove::LaunchForce(_route.pulls[_next].drag);
    RabbitMove::PlaceDots(*rabbit, force, false);
    rabbit->Launch(force);
    PlaySoundEffect("Audio/jump");
    ++_next;
    _crouched = false;
    _airborne = 0;
    DrawPull(false, {});
  }
  ++_steps;
}

void HintDemoPopup::OnFrame() {
  if (_ended) return;
  for (const engine::InputEvent& e : engine::Input::Events())
    if (e.type == engine::InputEvent::Type::KeyDown && e.key == engine::kKeyEscape) Skip();
  Rabbit* rabbit = _rabbit.Get();
  if (!rabbit || _closing) return;

  const bool resting = rabbit->status == RabbitStatusEnum::Land;
  _airborne = resting ? 0 : _airborne + engine::Time::FrameTime();
  engine::Vec2 drag;
  if (resting && PullNow(drag)) {
    if (!_crouched) {
      rabbit->animator->SetTrigger("Crouch");
      _crouched = true;
    }
    RabbitMove::PlaceDots(*rabbit, RabbitMove::LaunchForce(drag), RabbitMove::IsLaunchPull(drag));
    AimView(_route.pulls[_next].drag);
    DrawPull(true, drag);
  } else if (resting && _next < _route.pulls.size()) {
    AimView(_route.pulls[_next].drag);
  }

  // Played out: the finish is shown a moment; a flight that never settles (it cannot, on a proven route,
  // unless the stage changed) ends the demonstration rather than the player's patience.
  const bool done = _next >= _route.pulls.size() && (resting || rabbit->CrossedTape());
  if (_endIn < 0 && (done || _airborne > Rabbit::kLongestFlight)) _endIn = kFinishSeconds;
  if (_endIn > 0) {
    _endIn -= engine::Time::FrameTime();
    if (_endIn <= 0) Skip();
  }
}

void HintDemoPopup::AimView(engine::Vec2 drag) {
  Rabbit* rabbit = _rabbit.Get();
  FollowCamera* fc = _camera.Get();
  StageData* data = _stageData.Get();
  if (!rabbit || !fc || !data) return;
  const engine::Vec3 r = rabbit->GetTransform().Position();
  const engine::Vec2 force = RabbitMove::LaunchForce(drag);
  // What the player must see: the rabbit, its whole preview and where the flight comes to rest.
  float left = r.x, right = r.x, bottom = r.y, top = r.y;
  auto take = [&](float x, float y) {
    left = std::min(left, x);
    right = std::max(right, x);
    bottom = std::min(bottom, y);
    top = std::max(top, y);
  };
  // The dots of the whole pull, so the view holds still while the pull is drawn out.
  const engine::Vec2 g = engine::PhysicsWorld::Current().Gravity();
  for (size_t i = 0; i < rabbit->orbits.size(); ++i) {
    const engine::Vec3 dot = RabbitMove::CalcPositionFromForce(
        static_cast<float>(i + 1) * 0.1f, rabbit->rigidbody->Mass(), r, {force.x, force.y, 0}, {g.x, g.y, 0});
    take(dot.x, dot.y);
  }
  if (_next < _route.landings.size()) take(_route.landings[_next].x, _route.landings[_next].y);
  const float w = static_cast<float>(engine::Screen::Width()),
              h = static_cast<float>(engine::Screen::Height());
  const float aspect = h > 0 ? w / h : 1;
  float size = std::max((top - bottom) * 0.5f, (right - left) * 0.5f / aspect) + kViewMargin;
  size = std::max(size, fc->lowerLimitSize);
  size = std::min(size, std::max(fc->lowerLimitSize, (data->limitRight - data->limitLeft) * 0.5f / aspect));
  const float halfW = size * aspect;
  engine::Vec3 at{(left + right) * 0.5f, (bottom + top) * 0.5f, _cameraHome.z};
  at.x =
      std::clamp(at.x, data->limitLeft + halfW, std::max(data->limitLeft + halfW, data->limitRight - halfW));
  at.y = std::clamp(at.y, data->limitDown + size, std::max(data->limitDown + size, data->limitUp - size));
  _viewAt = at;
  _viewSize = size;
  _viewSet = true;
}

void HintDemoPopup::OnLateFrame() {
  FollowCamera* fc = _camera.Get();
  if (_ended || !fc || !_viewSet) return;
  engine::Camera& camera = *fc->camera();
  engine::Transform& at = fc->GetTransform();
  // Reduced motion: the player asked for the demonstration, not for the screen to sweep; the view cuts.
  const float k = GameSettings::IsOn(GameSettings::Switch::ReducedMotion)
                      ? 1.0f
                      : engine::math::Clamp01(engine::Time::FrameTime() * kGlidePerSecond);
  at.Position(at.Position() + (_viewAt - at.Position()) * k);
  camera.OrthographicSize(camera.OrthographicSize() + (_viewSize - camera.OrthographicSize()) * k);
  // The finger follows the rabbit on the screen as the view moves.
  engine::Vec2 drag;
  if (Rabbit* rabbit = _rabbit.Get(); rabbit && rabbit->status == RabbitStatusEnum::Land && PullNow(drag))
    DrawPull(true, drag);
}

void HintDemoPopup::DrawPull(bool shown, engine::Vec2 drag) {
  if (finger) finger->Object().SetActive(shown);
  for (auto& mark : pullMarks)
    if (mark) mark->Object().SetActive(shown);
  Rabbit* rabbit = _rabbit.Get();
  auto* root = Object().Get<engine::RectTransform>();
  engine::Camera* camera = _camera ? _camera->camera() : nullptr;
  if (!shown || !rabbit || !root || !camera) return;
  // Screen pixels to the popup's canvas units from its bottom-left; drag units are the game canvas's, the
  // same scale.
  const engine::Rect screen = root->ScreenRect(), rect = root->Rect();
  if (screen.width <= 0) return;
  const float perPixel = rect.width / screen.width;
  const engine::Vec3 p = camera->WorldToScreenPoint(rabbit->GetTransform().Position());
  engine::Vec2 from{(p.x - screen.x) * perPixel, (p.y - screen.y) * perPixel};
  engine::Vec2 to = from + engine::Vec2{drag.x, -drag.y};
  // The pull keeps its length and direction; where the finger would leave the screen (a rabbit near an edge
  // pulled toward it) the whole pull moves in, as a player would press further from the edge.
  const float margin = finger ? finger->sizeDelta.x * 0.5f : 0;
  const engine::Vec2 in{std::clamp(to.x, margin, std::max(margin, rect.width - margin)),
                        std::clamp(to.y, margin, std::max(margin, rect.height - margin))};
  from += in - to;
  to = in;
  if (finger) finger->anchoredPosition = to;
  for (size_t i = 0; i < pullMarks.size(); ++i)
    if (engine::RectTransform* mark = pullMarks[i].Get()) {
      const float t = static_cast<float>(i + 1) / static_cast<float>(pullMarks.size() + 1);
      mark->anchoredPosition = from + (to - from) * t;
    }
}

void HintDemoPopup::End(bool runDone) {
  if (_ended) return;
  _ended = true;
  if (engine::Statics<PlayingDemo>().popup.Get() == this) engine::Statics<PlayingDemo>().popup = nullptr;
  if (engine::SceneObject* stage = _stage.Get()) {
    stage->SetActive(false);
    GetWorld().Destroy(*stage);
  }
  _stage = nullptr;
  _stageData = nullptr;
  _rabbit = nullptr;
  for (engine::Ref<engine::Component>& hidden : _hidden)
    if (engine::Component* c = hidden.Get()) c->Enabled(true);
  _hidden.clear();
  if (FollowCamera* fc = _camera.Get()) {
    fc->GetTransform().Position(_cameraHome);
    fc->camera()->OrthographicSize(_sizeHome);
    fc->previewDriven = false;
  }
  if (runDone && _done) _done();
}

void HintDemoPopup::OnDestroy() { End(false); }

}  // namespace velmora
