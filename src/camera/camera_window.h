// CameraWindow: a dead zone for the game camera. The rabbit moves freely inside a world-space rectangle; when
// it leaves, the window and the camera's goal are pushed after it, and the camera eases toward that goal
// (plus the aiming offset) every frame. A floor (limitY) keeps the camera from sinking while the rabbit is
// not falling. Sits on the camera object beside the FollowCamera.
#pragma once

#include <array>
#include <functional>

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace velmora {

class FollowCamera;

class CameraWindow : public engine::Component {
 public:
  static constexpr float kEase = 0.1f * 80.0f;  // fraction of the remaining distance per second

  engine::Ref<FollowCamera> camera2D;
  engine::Vec3 targetCameraPosition;
  engine::Vec3 offsetPosition;
  float limitY = -50;
  /// Whether the target is falling, when the floor gives way to follow it down; given by the game scene
  /// for its rabbit. Empty: never.
  std::function<bool()> targetFalling;

  engine::Vec2 size() const { return _size; }
  engine::Vec2 position() const { return _position; }
  const std::array<engine::Vec3, 4>& vertexes() const { return _vertexes; }
  void SetSize(engine::Vec2 v);
  void SetPosition(engine::Vec2 v);

  static void Describe(engine::Fields& f);
  void OnCreate() override { Rebuild(); }
  void OnStart() override;
  void OnLateFrame() override;

 private:
  void Rebuild();
  /// Pushes the window and the goal after a target outside the window.
  void Push(engine::Vec3 target);

  engine::Vec2 _size{4, 4};
  engine::Vec2 _position;
  std::array<engine::Vec3, 4> _vertexes{};
};

}  // namespace velmora
