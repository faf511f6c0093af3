// HintDemoPopup: the failure result's "Show me". It plays a stage's hint route (HintRoute) on a fresh
// instance of the stage, on a physics layer of its own, in place of the one the attempt failed on, which goes
// on undrawn meanwhile (its rabbit untouched) and is drawn again at the end: a translucent demonstration
// rabbit aims each launch with the finger's pull and the dots drawn, and flies it under the game's own
// physics, the pull released at the physics step the route was found with. Nothing of the attempt changes
// (its rabbit, life, apples, save, play data). A tap, Escape or back skips it; once it ends the popup closes,
// the stage and the camera are put back, and its `done` runs (the failure result again).
//
// The popup is an overlay of the Normal layer that dims nothing; it owns the stage instance it plays on and
// drives the camera (the follow camera's preview flag keeps the follow, the window and the rooms aside).
// With reduced motion the camera cuts from one launch's view to the next instead of gliding.
#pragma once

#include <functional>
#include <vector>

#include "engine/assets/fields.h"
#include "engine/core/math.h"
#include "engine/widgets/button.h"
#include "engine/widgets/rect_transform.h"
#include "game/hint_route.h"
#include "ui/popup_base.h"

namespace engine {
class Template;
}

namespace velmora {

class FollowCamera;
class Rabbit;
class StageData;

class HintDemoPopup : public PopupBase {
 public:
  /// Covers the screen: a tap anywhere skips.
  engine::Ref<engine::Button> skipButton;
  /// The finger, anchored at the popup's bottom-left and moved to the drag point.
  engine::Ref<engine::RectTransform> finger;
  /// Marks along the pull, from the rabbit to the finger, anchored like the finger.
  std::vector<engine::Ref<engine::RectTransform>> pullMarks;

  velmora::PopupType PopupType() const override { return PopupType::Normal; }
  bool AutoDestroy() const override { return true; }
  void Initialize() override;

  /// Opens a demonstration of `route` on a new instance of `stage`, hiding `shown` (the stage instance in
  /// play) until it ends; `done` runs after the popup has closed and everything is back. Null (and nothing
  /// changed) without the popup's template.
  static HintDemoPopup* Play(const HintRoute& route, const engine::Template& stage, StageData& shown,
                             FollowCamera& camera, std::function<void()> done);
  /// The demonstration under way, or null.
  static HintDemoPopup* Playing();
  /// Ends the demonstration (once): the popup closes.
  void Skip();

  /// The demonstration's rabbit; null before Play or after the end.
  Rabbit* DemoRabbit() const { return _rabbit.Get(); }
  /// Launches made so far.
  int Launches() const { return static_cast<int>(_next); }

  static void Describe(engine::Fields& f);
  void OnFixedStep() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnDestroy() override;

 private:
  /// False (the stage could not be placed) leaves the popup to be destroyed, which puts everything back.
  bool Begin(const HintRoute& route, const engine::Template& stage, StageData& shown, FollowCamera& camera,
             std::function<void()> done);
  /// Puts back what the demonstration took: the stage in play, the camera; then runs `done`.
  void End(bool runDone);
  /// The drag of the pull under way at this step (zero before its press), and whether one is under way.
  bool PullNow(engine::Vec2& drag) const;
  /// The view for the launch under way: its rabbit, its dots and where it comes to rest.
  void AimView(engine::Vec2 drag);
  void DrawPull(bool shown, engine::Vec2 drag);

  HintRoute _route;
  std::function<void()> _done;
  engine::Ref<engine::SceneObject> _stage;              // holds the instance played on
  engine::Ref<StageData> _stageData;                    // the instance played on
  std::vector<engine::Ref<engine::Component>> _hidden;  // its drawing, switched off
  engine::Ref<FollowCamera> _camera;
  engine::Ref<Rabbit> _rabbit;
  engine::Vec3 _cameraHome;
  float _sizeHome = 5;
  engine::Vec3 _viewAt;  // the view the camera goes to
  float _viewSize = 5;
  bool _viewSet = false;
  int _steps = 0;    // physics steps since the stage instance was placed
  size_t _next = 0;  // the pull to play next
  bool _crouched = false;
  float _airborne = 0;  // seconds since the last launch, while not at rest
  float _endIn = -1;    // seconds until the popup closes, once the route is played out
  bool _closing = false;
  bool _ended = false;
};

}  // namespace velmora
