// StagePreview: the opening look at a newly placed stage. The camera zooms out from the start view to an
// overview that holds the rabbit, every apple and the finish (panning along the stage where the limits do not
// let one view hold them all), rests on the finish, and comes back to exactly the start view. It sits on the
// camera object beside the follow camera; while it runs, the follow camera, its window and its rooms stand
// aside (the follow camera's previewDriven flag), so the rules of play are untouched. Any press ends it at
// once, and a stage placed again right after itself (a retry) is not shown it again.
#pragma once

#include <vector>

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace velmora {

class FollowCamera;
class StageData;

class StagePreview : public engine::Component {
 public:
  engine::Ref<FollowCamera> camera2D;
  /// Seconds the start view is held before the camera moves.
  float delay = 0.35f;
  /// Seconds of the zoom out to the overview's first view, and of the way back to the start view.
  float zoom = 0.7f;
  /// World units per second of the pan along the stage.
  float speed = 24;
  /// Seconds the view rests on the finish.
  float hold = 0.45f;
  /// The whole look, start view to start view, never takes longer than this.
  float longest = 3.5f;
  /// The overview never shows more than this many times the start view's height (the rabbit stays visible).
  float widestZoom = 1.8f;

  /// Plans the look at `stage`, unless the stage placed before it was the same one (a retry).
  void Play(const StageData& stage);
  /// Ends the look now, the camera back at its start view.
  void Skip();
  /// True from Play until the look has ended or been skipped.
  bool IsPlaying() const { return _phase != Phase::Idle; }
  /// True while the camera is away from its start view.
  bool IsPanning() const { return _phase == Phase::Moving; }
  /// Seconds the planned look lasts from its start (0 before it is planned or when there is nothing to show).
  float Duration() const { return _phase == Phase::Idle ? 0 : delay + _out + _pan + hold + _back; }

  static void Describe(engine::Fields& f);
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  enum class Phase { Idle, Waiting, Moving };
  struct View {
    engine::Vec3 at;
    float size = 0;
  };
  void Plan();
  View At(float t) const;
  void Apply(const View& view);
  void End();

  Phase _phase = Phase::Idle;
  float _time = 0;  // seconds since Play
  float _out = 0, _pan = 0, _back = 0;
  View _home, _first, _last;
  std::vector<engine::Vec2> _sights;  // what the look must show: the rabbit, the apples, the finish
  int _lastStage = -1;
};

}  // namespace velmora
