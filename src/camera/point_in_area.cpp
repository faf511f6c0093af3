/*
 * Adds up the signed angles under which the target sees each edge: a full turn from inside, about
 * zero from outside.
 */
#include "camera/point_in_area.h"

#include <cmath>

namespace velmora {

bool PointInArea::Check(std::span<const engine::Vec3> positions, engine::Vec3 target, engine::Vec3 normal) {
  const size_t n = positions.size();
  float sum = 0;
  for (size_t i = 0; i < n; ++i) {
    engine::Vec3 a = positions[i] - target;
    engine::Vec3 b = positions[(i + 1) % n] - target;
    float lengths = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    float theta = 0;
    // A corner lying on the target has no direction, so its two edges add 0. On a square the other
    // two still add up to 90 degrees, a quarter turn, which counts as inside.
    if (lengths >= 1e-15f) {
      float cosine = engine::math::Clamp(engine::Vec3::Dot(a, b) / lengths, -1.0f, 1.0f);
      theta = std::acos(cosine) * engine::kRadToDeg;
    }
    if (engine::Vec3::Dot(engine::Vec3::Cross(a, b), normal) < 0) theta = -theta;
    sum += theta;
  }
  return std::fabs(sum * _unit) >= 0.01f;
}

}  // namespace velmora
