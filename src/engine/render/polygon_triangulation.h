// Splitting a simple polygon (convex or concave, either winding) into triangles by ear clipping, for filled
// shapes: the drawing device takes triangle lists only. O(n²) in the number of points, which is fine for the
// few dozen points of authored terrain; callers cache the result.
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// Appends index triples into `points` to `triangles`. Repeated and collinear points are tolerated. Returns
/// false (appending nothing) when fewer than three distinct points remain or no ear can be cut (an outline
/// that crosses itself).
bool TriangulatePolygon(std::span<const Vec2> points, std::vector<int>& triangles);

}  // namespace engine
