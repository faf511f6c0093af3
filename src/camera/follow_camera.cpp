/*
 * Holds the camera's targets, limits and driving flags, and snaps the camera to the first target
 * in the late frame while no flag is raised. OnStart has to run first, because it captures the
 * depth that each snap adds.
 */
#include "camera/follow_camera.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace velmora {

void FollowCamera::Describe(engine::Fields& f) {
  f("limitLeft", &FollowCamera::limitLeft);
  f("limitRight", &FollowCamera::limitRight);
  f("limitUp", &FollowCamera::limitUp);
  f("limitDown", &FollowCamera::limitDown);
  f("lowerLimitSize", &FollowCamera::lowerLimitSize);
  f("windowDriven", &FollowCamera::windowDriven);
  f("roomsDriven", &FollowCamera::roomsDriven);
}

// Looks the camera up again whenever the reference is empty, so it also works before OnStart. The
// result is null when the object has no camera, and orthographicSize dereferences it unchecked.
engine::Camera* FollowCamera::camera() {
  if (!_camera) _camera = Object().Get<engine::Camera>();
  return _camera.Get();
}

void FollowCamera::OnStart() {
  _camera = Object().Get<engine::Camera>();
  zPosition = {0, 0, GetTransform().Position().z};
}

void FollowCamera::AddCameraTarget(engine::Transform& transform) { target.push_back({transform}); }

void FollowCamera::DeleteTarget(engine::Transform& transform) {
  // Entries whose transform is gone are passed over and stay in the list. Removing the first entry
  // makes the next one the followed target.
  auto it = std::find_if(target.begin(), target.end(), [&](const CameraTarget& t) {
    return t.transform && &t.transform->Object() == &transform.Object();
  });
  if (it != target.end()) target.erase(it);
}

// A bad index or an empty reference leaves the camera alone. While no driving flag is raised, the
// next OnLateFrame snaps back to the first target.
void FollowCamera::ChangeTarget(int i) {
  if (i < 0 || i >= static_cast<int>(target.size()) || !target[i].transform) return;
  GetTransform().Position(target[i].transform->Position() + zPosition);
}

void FollowCamera::SetLimit(float l, float r, float u, float d) {
  limitLeft = l;
  limitRight = r;
  limitUp = u;
  limitDown = d;
}

void FollowCamera::OnLateFrame() {
  if (windowDriven || roomsDriven || previewDriven || target.empty() || !target.front().transform) return;
  GetTransform().Position(target.front().transform->Position() + zPosition);
}

}  // namespace velmora
