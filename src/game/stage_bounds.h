// StageBounds: the part of the world a rabbit may be in during play. It is the stage's camera limits widened
// by a margin, reaching down to a margin below the lowest solid shape of the stage, so it holds for any
// authored stage whether or not its ends are walled in. The game scene manager computes it when it places a
// stage; the rabbit brings itself back when it is outside (see Rabbit).
#pragma once

#include "engine/core/math.h"

namespace velmora {

class StageData;

struct StageBounds {
  /// World units beyond the left, right and top camera limits: the rabbit is wholly out of sight by then.
  static constexpr float kMargin = 2;
  /// World units below the lowest solid shape (or the lower camera limit, if that is lower still).
  static constexpr float kBelowGround = 2;

  float left = -1e9f;
  float right = 1e9f;
  float top = 1e9f;
  float bottom = -1e9f;

  /// The bounds of a placed stage instance: its limits and the solid colliders under its root, widened to
  /// take in `start` (where the rabbit is placed), so that a stage authored with its rabbit outside still
  /// plays.
  static StageBounds Of(const StageData& stage, engine::Vec2 start);
  bool Contains(engine::Vec2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
};

}  // namespace velmora
