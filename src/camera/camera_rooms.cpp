#include "camera/camera_rooms.h"

#include "camera/follow_camera.h"
#include "camera/point_in_area.h"

namespace velmora {

void Room::SetPositions() {
  const float hx = rect.width * 0.5f, hy = rect.height * 0.5f;
  _vertexes = {engine::Vec3{rect.x - hx, rect.y - hy, 0}, engine::Vec3{rect.x + hx, rect.y - hy, 0},
               engine::Vec3{rect.x + hx, rect.y + hy, 0}, engine::Vec3{rect.x - hx, rect.y + hy, 0}};
}

void CameraRooms::Describe(engine::Fields& f) {
  f("camera2D", &CameraRooms::camera2D);
  f("rooms", &CameraRooms::roomRects);
}

void CameraRooms::Validate() {
  // Authored rooms arrive as rectangles; a room list set by code is kept as it is.
  if (rooms.empty())
    for (const engine::Rect& r : roomRects) {
      Room room;
      room.rect = r;
      rooms.push_back(room);
    }
  // OnLateFrame relies on these ids and corners, so rooms added or resized later need another
  // Validate.
  for (size_t i = 0; i < rooms.size(); ++i) {
    rooms[i].id = static_cast<int>(i);
    rooms[i].SetPositions();
  }
}

void CameraRooms::OnStart() {
  // A camera that was set beforehand keeps its flags: they are neither changed here nor given back
  // in OnDestroy.
  if (camera2D) return;
  camera2D = GetWorld().FindFirst<FollowCamera>();
  if (FollowCamera* fc = camera2D.Get()) {
    fc->roomsDriven = true;
    fc->windowDriven = false;
    _tookOver = true;
  }
}

void CameraRooms::OnDeactivate() { GiveBack(); }

void CameraRooms::OnDestroy() { GiveBack(); }

void CameraRooms::GiveBack() {
  // Once only: a stage replaced by another with rooms of its own (a retry of this one) goes inactive first
  // and must not take the camera from its successor when it is finally destroyed.
  if (FollowCamera* fc = camera2D.Get(); fc && _tookOver) {
    fc->roomsDriven = false;
    fc->windowDriven = true;
  }
  _tookOver = false;
}

void CameraRooms::OnLateFrame() {
  FollowCamera* fc = camera2D.Get();
  if (!fc || fc->previewDriven) return;
  const Room* entered = nullptr;
  // Rooms form the outer loop so that the earlier room wins, whichever target stands in it.
  for (const Room& room : rooms) {
    for (const CameraTarget& t : fc->Targets())
      if (t.transform && PointInArea::Check(room.vertexes(), t.transform->Position(), {0, 0, -1})) {
        entered = &room;
        break;
      }
    if (entered) break;
  }
  if (!entered) {
    // The camera stays where it is, but clearing the id makes a return to the same room jump
    // again.
    roomId = -1;
    return;
  }
  if (entered->id == roomId) return;
  roomId = entered->id;
  fc->GetTransform().Position(
      {entered->rect.x + fc->zPosition.x, entered->rect.y + fc->zPosition.y, fc->zPosition.z});
}

}  // namespace velmora
