// PointInArea: the winding-angle point-in-polygon test used by the camera window and the rooms.
#pragma once

#include <span>

#include "engine/core/math.h"

namespace velmora {

class PointInArea {
 public:
  /// One degree as a fraction of a full turn.
  static constexpr float _unit = 0.0027777778f;

  /// True when `target` lies inside the closed polygon `positions`, seen along `normal`. With
  /// counter-clockwise corners and the normal (0, 0, -1), a point on a corner counts as inside and one on an
  /// edge as outside.
  static bool Check(std::span<const engine::Vec3> positions, engine::Vec3 target, engine::Vec3 normal);
};

}  // namespace velmora
