// FollowCamera: sits on the game's orthographic camera object. It owns the camera's targets, the stage limits
// the view must respect and the smallest aiming zoom. On its own it snaps the camera to its first target
// every frame; the window and the rooms take over when their flags are set.
#pragma once

#include <vector>

#include "camera/camera_target.h"
#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/render/camera.h"

namespace velmora {

class FollowCamera : public engine::Component {
 public:
  /// Offset added to a target's position when snapping; the camera's own z from its first start.
  engine::Vec3 zPosition;
  std::vector<CameraTarget> target;
  float limitLeft = -10;
  float limitRight = 10;
  float limitUp = 10;
  float limitDown = -10;
  float lowerLimitSize = 5;
  bool windowDriven = false;
  bool roomsDriven = false;
  /// Raised only while the stage preview shows the way ahead; the follow, the window and the rooms all stand
  /// aside, and find the camera where they left it when it is lowered.
  bool previewDriven = false;

  /// The camera on this object, found on first use.
  engine::Camera* camera();
  float orthographicSize() { return camera()->OrthographicSize(); }
  std::vector<CameraTarget>& Targets() { return target; }

  void AddCameraTarget(engine::Transform& transform);
  /// Removes the first target on the same object as `transform`; nothing when there is none.
  void DeleteTarget(engine::Transform& transform);
  /// Moves the camera once to target `i`; the follow keeps using the first target.
  void ChangeTarget(int i);
  void SetLimit(float l, float r, float u, float d);

  static void Describe(engine::Fields& f);
  void OnStart() override;
  void OnLateFrame() override;

 private:
  engine::Ref<engine::Camera> _camera;
};

}  // namespace velmora
