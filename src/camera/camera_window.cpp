/*
 * Keeps a world-space rectangle around the first camera target and eases the camera after it. Each
 * late frame tests that target against the rectangle's corners; when it is outside, Push moves
 * rectangle, corners and goal by one shared step, and the camera covers part of the way to its
 * goal. The test reads only the corners, so a new size or position must go through Rebuild.
 */
#include "camera/camera_window.h"

#include <algorithm>
#include <cmath>

#include "camera/follow_camera.h"
#include "camera/point_in_area.h"
#include "engine/core/time.h"

namespace velmora {

void CameraWindow::Describe(engine::Fields& f) {
  f("camera2D", &CameraWindow::camera2D);
  f("size", &CameraWindow::_size);
  f("position", &CameraWindow::_position);
  f("limitY", &CameraWindow::limitY);
}

void CameraWindow::SetSize(engine::Vec2 v) {
  _size = v;
  Rebuild();
}

void CameraWindow::SetPosition(engine::Vec2 v) {
  _position = v;
  Rebuild();
}

void CameraWindow::Rebuild() {
  const float hx = _size.x * 0.5f, hy = _size.y * 0.5f;
  const float px = _position.x, py = _position.y;
  _vertexes = {engine::Vec3{px - hx, py - hy, 0}, engine::Vec3{px + hx, py - hy, 0},
               engine::Vec3{px + hx, py + hy, 0}, engine::Vec3{px - hx, py + hy, 0}};
}

void CameraWindow::OnStart() { targetCameraPosition = camera2D->GetTransform().Position(); }

// Each axis moves by its overshoot times the direction's share: with a 4 by 4 window at the
// origin, a target at (3, 0) gives a step of 1, and one at (3, 4) gives (0.6, 1.6).
void CameraWindow::Push(engine::Vec3 t) {
  engine::Vec3 d = (t - engine::Vec3{_position.x, _position.y, 0}).Normalized();
  float ex = std::max(0.0f, std::fabs(_position.x - t.x) - _size.x * 0.5f);
  float ey = std::max(0.0f, std::fabs(_position.y - t.y) - _size.y * 0.5f);
  float dx = d.x * ex;
  float dy = d.y * ey;
  FollowCamera& fc = *camera2D;
  float s = fc.orthographicSize();
  // Cuts the rise so that the goal's upper view edge, half a height above its centre, stops at
  // limitUp.
  if (targetCameraPosition.y + dy + s > fc.limitUp) dy = fc.limitUp - targetCameraPosition.y - s;
  targetCameraPosition += engine::Vec3{dx, dy, 0};
  _position += engine::Vec2{dx, dy};
  for (engine::Vec3& v : _vertexes) v += engine::Vec3{dx, dy, 0};
}

void CameraWindow::OnLateFrame() {
  FollowCamera* fc = camera2D.Get();
  // The window drives the camera only while the follow camera says so (rooms may have taken over).
  if (!fc || !fc->windowDriven || fc->previewDriven || fc->Targets().empty() ||
      !fc->Targets().front().transform)
    return;
  engine::Vec3 t = fc->Targets().front().transform->Position();
  if (!PointInArea::Check(_vertexes, t, {0, 0, -1})) Push(t);

  engine::Transform& cam = fc->GetTransform();
  engine::Vec3 c = cam.Position();
  engine::Vec3 goal = targetCameraPosition + offsetPosition;
  // The share is clamped at 1, so a frame of 0.125 seconds or longer lands on the goal instead of
  // passing it.
  float f = engine::math::Clamp01(engine::Time::FrameTime() * kEase);
  engine::Vec3 n = c + (goal - c) * f;

  const bool falling = targetFalling && targetFalling();
  if (!falling) n.y = std::max(n.y, limitY);
  cam.Position(n);
}

}  // namespace velmora
