// StagePreview: at the start of a stage, pans the camera from the rabbit to the finish and back, so the
// player can plan the way before the first launch. It sits on the camera object beside the follow camera.
// While it pans, the follow camera, its window and its rooms stand aside (the follow camera's previewDriven
// flag), and the camera is given back exactly where the preview found it, so the rules of play are untouched.
// Any press ends it at once.
#pragma once

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace velmora {

class FollowCamera;
class StageData;

class StagePreview : public engine::Component {
 public:
  engine::Ref<FollowCamera> camera2D;
  /// Seconds the start view is held before the pan begins.
  float delay = 0.6f;
  /// World units per second of the pan toward the finish; the way back takes 60 % of that time.
  float speed = 26;
  /// Seconds the view rests on the finish.
  float hold = 0.5f;

  /// Plans a preview of `stage` (once per stage: a retry of the same stage is not shown it again).
  void Play(const StageData& stage);
  /// Ends the preview now, the camera back at its start view.
  void Skip();
  /// True from Play until the preview has ended or been skipped.
  bool IsPlaying() const { return _phase != Phase::Idle; }
  /// True while the camera is away from its start view.
  bool IsPanning() const { return _phase == Phase::Panning; }

  static void Describe(engine::Fields& f);
  void OnFrame() override;

 private:
  enum class Phase { Idle, Waiting, Panning };
  void BeginPan();
  void End();

  Phase _phase = Phase::Idle;
  float _time = 0;  // seconds since the pan began (or since Play, while waiting)
  float _out = 0, _back = 0;
  engine::Vec3 _home, _ahead;
  float _finishRise = 0;  // finish height above the rabbit's start
  float _finishX = 0;
  int _shownStage = -1;
};

}  // namespace velmora
