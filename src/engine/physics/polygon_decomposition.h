// Splitting a simple polygon into convex pieces small enough for the physics engine: ear clipping into
// triangles, then merging neighbours across their shared diagonals while the result stays convex
// (Hertel–Mehlhorn). Pure geometry, shared by PolygonCollider and its tests.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// Convex pieces (counter-clockwise, at most `maxVertices` each) that together cover `outline`, which may
/// wind either way. Repeated and collinear points are dropped first. Returns false with `error` set when the
/// outline has fewer than three distinct corners, no area, or crosses itself.
bool DecomposePolygon(std::span<const Vec2> outline, int maxVertices, std::vector<std::vector<Vec2>>& pieces,
                      std::string& error);

}  // namespace engine
