#include "engine/render/polygon_triangulation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/polygon.h"

namespace engine {

bool TriangulatePolygon(std::span<const Vec2> points, std::vector<int>& triangles) {
  // Work on a counter-clockwise ring of distinct neighbours.
  std::vector<int> ring = DistinctCorners(points, 0);
  if (ring.size() < 3) return false;
  std::vector<Vec2> ordered;
  for (int i : ring) ordered.push_back(points[static_cast<size_t>(i)]);
  float area = SignedArea(ordered);
  if (std::fabs(area) < 1e-9f) return false;
  if (area < 0) std::reverse(ring.begin(), ring.end());

  // Tolerances scale with the shape so that tiny and huge polygons behave alike. Corners on an ear's edge
  // block it only when reflex (a notch touching the cut), so that ears may touch the corners of collinear
  // runs; collinear corners add no area and are dropped as they are met.
  EarClipRules rules;
  rules.tolerance = std::fabs(area) * 1e-7f;
  rules.weld = 0;
  rules.turn = EarClipRules::TurnMeasure::kAlongEdges;
  rules.blocking = EarClipRules::Blocking::kInsideOrReflexOnEdge;
  rules.flatCorners = EarClipRules::FlatCorners::kDrop;
  rules.search = EarClipRules::Search::kFromLastCut;
  rules.lastTriangle = EarClipRules::LastTriangle::kOnlyIfLeftTurn;
  const size_t first = triangles.size();
  return ClipEars(points, std::move(ring), rules, triangles) && triangles.size() > first;
}

}  // namespace engine
