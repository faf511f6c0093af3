#include "engine/render/polygon_triangulation.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Strictly inside triangle abc (counter-clockwise); points on the edges do not block an ear, so that
// touching vertices of collinear runs are allowed.
bool StrictlyInside(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float eps) {
  return Vec2::Cross(b - a, p - a) > eps && Vec2::Cross(c - b, p - b) > eps &&
         Vec2::Cross(a - c, p - c) > eps;
}

}  // namespace

bool TriangulatePolygon(std::span<const Vec2> points, std::vector<int>& triangles) {
  // Work on a counter-clockwise ring of distinct neighbours.
  std::vector<int> ring;
  ring.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    if (!ring.empty() && points[static_cast<size_t>(ring.back())] == points[i]) continue;
    ring.push_back(static_cast<int>(i));
  }
  while (ring.size() > 1 &&
         points[static_cast<size_t>(ring.back())] == points[static_cast<size_t>(ring.front())])
    ring.pop_back();
  if (ring.size() < 3) return false;

  std::vector<Vec2> ordered;
  for (int i : ring) ordered.push_back(points[static_cast<size_t>(i)]);
  float area = SignedArea(ordered);
  if (std::fabs(area) < 1e-9f) return false;
  if (area < 0) std::reverse(ring.begin(), ring.end());

  // Tolerances scale with the shape so that tiny and huge polygons behave alike.
  float eps = std::fabs(area) * 1e-7f;
  auto at = [&](size_t k) { return points[static_cast<size_t>(ring[k % ring.size()])]; };

  size_t first = triangles.size();
  size_t guard = 0;  // a full pass with no ear means the outline is not simple
  size_t i = 0;
  while (ring.size() > 3) {
    size_t n = ring.size();
    size_t prev = (i + n - 1) % n, next = (i + 1) % n;
    Vec2 a = at(prev), b = at(i), c = at(next);
    float turn = Vec2::Cross(b - a, c - b);
    bool ear = false;
    if (std::fabs(turn) <= eps) {
      // A collinear middle point adds no area: drop it.
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      guard = 0;
      if (i >= ring.size()) i = 0;
      continue;
    }
    if (turn > 0) {
      ear = true;
      for (size_t k = 0; k < n && ear; ++k) {
        if (k == prev || k == i || k == next) continue;
        Vec2 p = at(k);
        if (p == a || p == b || p == c) continue;
        if (StrictlyInside(p, a, b, c, eps)) ear = false;
      }
    }
    if (ear) {
      triangles.insert(triangles.end(), {ring[prev], ring[i], ring[next]});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      guard = 0;
      if (i >= ring.size()) i = 0;
      continue;
    }
    i = (i + 1) % n;
    if (++guard > n) {
      triangles.resize(first);
      return false;
    }
  }
  if (Vec2::Cross(at(1) - at(0), at(2) - at(1)) > eps)
    triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
  return triangles.size() > first;
}

}  // namespace engine
