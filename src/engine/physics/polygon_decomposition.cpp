/*
 * Turns one outline into convex pieces by way of index lists: the corners worth keeping are copied
 * into a compact array, checked, wound counter-clockwise, cut into triangles and merged again. The
 * triangle and merge steps work on indices into that array, and only the last loop turns them back
 * into points. One tolerance, computed once from the raw outline, is shared by these steps. A
 * failed check returns with no pieces and a reason in the error text.
 */
#include "engine/physics/polygon_decomposition.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/polygon.h"

namespace engine {

namespace {

// Being squared, this welds corners up to about 0.0032 units apart.
constexpr float kWeld = 1e-5f;  // squared distance at or below which two corners are one

float Cross(Vec2 o, Vec2 a, Vec2 b) { return Vec2::Cross(a - o, b - o); }

// Tolerance for "on the line" tests, relative to the outline's size so that large terrains behave like small
// ones.
float Tolerance(std::span<const Vec2> p) {
  // Cross products grow with the square of lengths, hence the squared extent: coordinates up to 50
  // give 2500 * 1e-6 = 0.0025, and the floor of 1 keeps small outlines at 1e-6.
  float extent = 0;
  for (Vec2 v : p) extent = std::max({extent, std::fabs(v.x), std::fabs(v.y)});
  return 1e-6f * std::max(1.0f, extent * extent);
}

bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float eps) {
  float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  if (((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) &&
      ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps)))
    return true;
  // Catches what the strict sign test above leaves out: an end touching the other segment, and
  // collinear overlap.
  auto onSegment = [eps](Vec2 p, Vec2 q, Vec2 r, float cr) {  // r on segment pq
    return std::fabs(cr) <= eps && r.x >= std::min(p.x, q.x) - 1e-6f && r.x <= std::max(p.x, q.x) + 1e-6f &&
           r.y >= std::min(p.y, q.y) - 1e-6f && r.y <= std::max(p.y, q.y) + 1e-6f;
  };
  return onSegment(c, d, a, d1) || onSegment(c, d, b, d2) || onSegment(a, b, c, d3) || onSegment(a, b, d, d4);
}

bool SelfCrossing(const std::vector<Vec2>& p, float eps) {
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      // The second case is the closing edge, which meets edge 0 at corner 0.
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a corner
      if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n], eps)) return true;
    }
  return false;
}

}  // namespace

bool DecomposePolygon(std::span<const Vec2> outline, int maxVertices, std::vector<std::vector<Vec2>>& pieces,
                      std::string& error) {
  pieces.clear();
  const float eps = Tolerance(outline);
  std::vector<int> corners = DistinctCorners(outline, kWeld);
  DropStraightCorners(outline, corners, eps);
  std::vector<Vec2> p;
  for (int i : corners) p.push_back(outline[static_cast<size_t>(i)]);
  if (p.size() < 3) {
    error = "needs at least 3 distinct corners, has " + std::to_string(p.size());
    return false;
  }
  // Comes before the area test because the lobes of a bow-tie can cancel to zero area.
  if (SelfCrossing(p, eps)) {
    error = "the outline crosses itself";
    return false;
  }
  float area = SignedArea(p);
  if (std::fabs(area) <= eps) {
    error = "the outline has no area";
    return false;
  }
  if (area < 0) std::reverse(p.begin(), p.end());

  // Corners on an ear's edge block it and flat corners are never cut, so no piece comes out flat; near
  // corners count as one.
  EarClipRules rules;
  rules.tolerance = eps;
  rules.weld = kWeld;
  rules.turn = EarClipRules::TurnMeasure::kFromPrevious;
  rules.blocking = EarClipRules::Blocking::kInsideOrOnEdge;
  rules.flatCorners = EarClipRules::FlatCorners::kKeep;
  rules.search = EarClipRules::Search::kFromFirstCorner;
  rules.lastTriangle = EarClipRules::LastTriangle::kAlways;
  std::vector<int> ring(p.size());
  std::iota(ring.begin(), ring.end(), 0);
  std::vector<int> triangles;
  if (!ClipEars(p, std::move(ring), rules, triangles)) {
    error = "the outline could not be split into triangles";
    return false;
  }
  std::vector<std::vector<int>> polys;
  for (size_t k = 0; k < triangles.size(); k += 3)
    polys.push_back({triangles[k], triangles[k + 1], triangles[k + 2]});
  MergeConvex(p, maxVertices, eps, polys);
  for (const auto& poly : polys) {
    std::vector<Vec2> piece;
    for (int i : poly) piece.push_back(p[static_cast<size_t>(i)]);
    // Signed area is positive only for counter-clockwise pieces, so this filter relies on the
    // reversal above.
    if (SignedArea(piece) > eps) pieces.push_back(std::move(piece));
  }
  return true;
}

}  // namespace engine
