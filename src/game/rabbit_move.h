// RabbitMove: the launch input. It sits on the full-screen touch panel of the game canvas and turns a press,
// a pull down and back, and a release into a slingshot launch of the current rabbit, previewing the flight
// with dots and zooming the camera out to show it. Every launch costs life.
//
// Drag space: pointer positions in the panel's own units with y pointing down the screen, so the 200 and 800
// thresholds are fractions of the screen whatever the window size.
#pragma once

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/widgets/event_system.h"
#include "engine/widgets/rect_transform.h"

namespace velmora {

class CameraWindow;
class FollowCamera;
class Rabbit;
class StagePreview;

class RabbitMove : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IDragHandler,
                   public engine::IPointerUpHandler,
                   public engine::IEndDragHandler {
 public:
  static constexpr float kMinimumPull = 200;
  static constexpr float kMaximumForce = 800;

  engine::Ref<Rabbit> rabbit;
  engine::Ref<engine::RectTransform> rectTransform;
  /// A short "pull back" note shown by the finger while the pull would launch nothing (up the screen, or too
  /// short): a child of the panel, anchored at its bottom-left. May be absent.
  engine::Ref<engine::RectTransform> pullBack;
  /// Drag units a pull must reach before the note shows (a press alone, or a wobble, shows nothing).
  static constexpr float kNotePull = 120;
  float targetOrthographicSize = 5;
  engine::Vec3 targetCameraPosition;
  bool onDrag = false;

  void OnPointerDown(const engine::PointerEventData& eventData) override;
  void OnDrag(const engine::PointerEventData& eventData) override;
  void OnPointerUp(const engine::PointerEventData& eventData) override;
  void OnEndDrag(const engine::PointerEventData& eventData) override;
  void OnFrame() override;
  /// Drops an aim in progress (the game pauses under the player's finger): dots hidden, camera targets back,
  /// the rabbit standing; the rest of that press launches nothing.
  void CancelAim();
  /// Scales the zoom targets, the one of the aim and the one a release returns to, by `scale` (the camera was
  /// re-fitted to a new screen shape).
  void ScaleZoom(float scale);

  /// The primary pointer's position in drag space.
  engine::Vec2 ClickPosition() const;
  /// Where a body of `mass` that received `force` for one fixed step stands `time` seconds later.
  static engine::Vec3 CalcPositionFromForce(float time, float mass, engine::Vec3 startPosition,
                                            engine::Vec3 force, engine::Vec3 gravity);
  /// The launch force for a drag vector `d`: opposite horizontally, upward by the pull, at most 800 long.
  static engine::Vec2 LaunchForce(engine::Vec2 d);
  /// Whether a drag vector pulls far enough down to launch.
  static bool IsLaunchPull(engine::Vec2 d);
  /// Places `rabbit`'s dots along the flight `force` would give it from where it stands, shown or hidden.
  static void PlaceDots(Rabbit& rabbit, engine::Vec2 force, bool visible);

  /// What a drag from `down` to `at` (drag space) means: the one rule both the dots and the release read, so
  /// the dots always show the launch a release at that point makes.
  struct Pull {
    engine::Vec2 drag;      // `at` - `down`
    engine::Vec2 force;     // LaunchForce(drag)
    bool launches = false;  // IsLaunchPull(drag)
  };
  static Pull PullOf(engine::Vec2 down, engine::Vec2 at);

  static void Describe(engine::Fields& f);

 private:
  bool InputAccepted() const;
  void AimCamera();
  /// Shows the pull-back note above the finger for the drag `d`, or hides it.
  void ShowPullBack(engine::Vec2 d);

  engine::Ref<FollowCamera> followCamera;
  engine::Ref<CameraWindow> windowCamera;
  engine::Ref<StagePreview> stagePreview;  // optional: a press ends the stage preview
  engine::Vec2 downP;
  engine::Vec2 upP;
  engine::Vec3 cameraP;
  float orthographicSize = 5;
  bool _canceled = false;  // CancelAim ran during the current press
  bool _aiming = false;    // the last press was taken as an aim: downP, cameraP and orthographicSize hold
                           // its start
};

}  // namespace velmora
