// CameraRooms: the second way to drive the follow camera. The stage is divided into authored rooms; the
// camera jumps to a room's centre when a camera target enters it and stays while the target moves inside. The
// follow camera stands aside when its roomsDriven flag is set. Sits on the camera object.
#pragma once

#include <array>
#include <vector>

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace velmora {

class FollowCamera;

/// One room: `rect` holds the centre (x, y) and the size (width, height) in world units.
struct Room {
  int id = 0;
  engine::Rect rect;

  const std::array<engine::Vec3, 4>& vertexes() const { return _vertexes; }
  /// Builds the corners from `rect`, counter-clockwise from the bottom left.
  void SetPositions();

 private:
  std::array<engine::Vec3, 4> _vertexes{};
};

class CameraRooms : public engine::Component {
 public:
  /// The follow camera to drive; a stage template cannot name the scene's camera, so when it is not set the
  /// rooms take the scene's follow camera and, while they live, set its roomsDriven flag (windowDriven
  /// cleared).
  engine::Ref<FollowCamera> camera2D;
  /// The rooms in priority order: where rooms overlap, the earlier one wins.
  std::vector<Room> rooms;
  /// The room the camera is in; -1 when in none.
  int roomId = -1;

  /// Numbers the rooms by their index and builds their corners (done before the first frame that runs them).
  void Validate();

  static void Describe(engine::Fields& f);
  void OnCreate() override { Validate(); }
  void OnStart() override;
  void OnDeactivate() override;
  void OnDestroy() override;
  void OnLateFrame() override;

 private:
  void GiveBack();

  std::vector<engine::Rect> roomRects;  // authored form of `rooms`
  bool _tookOver = false;               // this component set the flags and gives them back when it goes
};

}  // namespace velmora
