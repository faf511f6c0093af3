#include "engine/core/polygon.h"

#include <cmath>

namespace engine {

namespace {

// Twice the signed area of triangle oab: positive when o → a → b turns left.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return Vec2::Cross(a - o, b - o); }

float Turn(Vec2 a, Vec2 b, Vec2 c, const EarClipRules& rules) {
  return rules.turn == EarClipRules::TurnMeasure::kFromPrevious ? Cross(a, b, c) : Vec2::Cross(b - a, c - b);
}

bool Coincide(Vec2 a, Vec2 b, float weld) { return weld > 0 ? (a - b).SqrMagnitude() <= weld : a == b; }

// Whether corner q, between qPrev and qNext on the ring, stops the ear abc from being cut.
bool Blocks(Vec2 a, Vec2 b, Vec2 c, Vec2 qPrev, Vec2 q, Vec2 qNext, const EarClipRules& rules) {
  const float eps = rules.tolerance;
  bool onOrInside = Cross(a, b, q) >= -eps && Cross(b, c, q) >= -eps && Cross(c, a, q) >= -eps;
  if (rules.blocking == EarClipRules::Blocking::kInsideOrOnEdge || !onOrInside) return onOrInside;
  if (Cross(a, b, q) > eps && Cross(b, c, q) > eps && Cross(c, a, q) > eps) return true;
  // On an edge: a reflex corner there has the outline turning into the ear (a notch whose tip touches the
  // cut); a flat or convex one leaves the ear whole.
  return Turn(qPrev, q, qNext, rules) < -eps;
}

bool Convex(std::span<const Vec2> p, const std::vector<int>& poly, float eps) {
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = p[static_cast<size_t>(poly[i])], b = p[static_cast<size_t>(poly[(i + 1) % n])],
         c = p[static_cast<size_t>(poly[(i + 2) % n])];
    if (Cross(a, b, c) < -eps) return false;
  }
  return true;
}

// Joins `a` and `b` across the edge a[i]→a[i+1] (which b walks the other way, b[j]→b[j+1]).
std::vector<int> Join(const std::vector<int>& a, size_t i, const std::vector<int>& b, size_t j) {
  std::vector<int> out;
  for (size_t k = 0; k < a.size(); ++k) out.push_back(a[(i + 1 + k) % a.size()]);  // a[i+1] ... a[i]
  for (size_t k = 2; k < b.size(); ++k) out.push_back(b[(j + k) % b.size()]);      // b's corners in between
  return out;
}

}  // namespace

float SignedArea(std::span<const Vec2> points) {
  float twice = 0;
  for (size_t i = 0, n = points.size(); i < n; ++i) twice += Vec2::Cross(points[i], points[(i + 1) % n]);
  return twice * 0.5f;
}

std::vector<int> DistinctCorners(std::span<const Vec2> points, float weld) {
  std::vector<int> ring;
  ring.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    if (ring.empty() || !Coincide(points[i], points[static_cast<size_t>(ring.back())], weld))
      ring.push_back(static_cast<int>(i));
  while (ring.size() > 1 &&
         Coincide(points[static_cast<size_t>(ring.front())], points[static_cast<size_t>(ring.back())], weld))
    ring.pop_back();
  return ring;
}

void DropStraightCorners(std::span<const Vec2> points, std::vector<int>& ring, float tolerance) {
  auto at = [&](size_t k) { return points[static_cast<size_t>(ring[k % ring.size()])]; };
  // Dropping one straight corner can make its neighbour straight, so repeat until nothing changes.
  for (bool changed = true; changed && ring.size() >= 3;) {
    changed = false;
    for (size_t i = 0; i < ring.size() && ring.size() >= 3; ++i) {
      Vec2 a = at(i + ring.size() - 1), b = at(i), c = at(i + 1);
      if (std::fabs(Cross(a, b, c)) <= tolerance && Vec2::Dot(b - a, c - b) > 0) {
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
    }
  }
}

bool ClipEars(std::span<const Vec2> points, std::vector<int> ring, const EarClipRules& rules,
              std::vector<int>& triangles) {
  const float eps = rules.tolerance;
  auto at = [&](size_t k) { return points[static_cast<size_t>(ring[k])]; };
  const size_t first = triangles.size();
  size_t i = 0;
  size_t misses = 0;  // corners tried in a row without a cut; a whole ring of them means there is no ear
  while (ring.size() > 3) {
    const size_t n = ring.size();
    const size_t prev = (i + n - 1) % n, next = (i + 1) % n;
    Vec2 a = at(prev), b = at(i), c = at(next);
    float turn = Turn(a, b, c, rules);
    bool flat = std::fabs(turn) <= eps;
    if (flat && rules.flatCorners == EarClipRules::FlatCorners::kDrop) {
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      misses = 0;
      if (i >= ring.size()) i = 0;
      continue;
    }
    bool ear = turn > eps;  // reflex and kept flat corners are never ears
    for (size_t k = 0; k < n && ear; ++k) {
      if (k == prev || k == i || k == next) continue;
      Vec2 q = at(k);
      if (Coincide(q, a, rules.weld) || Coincide(q, b, rules.weld) || Coincide(q, c, rules.weld)) continue;
      if (Blocks(a, b, c, at((k + n - 1) % n), q, at((k + 1) % n), rules)) ear = false;
    }
    if (ear) {
      triangles.insert(triangles.end(), {ring[prev], ring[i], ring[next]});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      misses = 0;
      if (rules.search == EarClipRules::Search::kFromFirstCorner || i >= ring.size()) i = 0;
      continue;
    }
    i = (i + 1) % n;
    if (++misses >= n) {
      triangles.resize(first);
      return false;
    }
  }
  if (ring.size() == 3 &&
      (rules.lastTriangle == EarClipRules::LastTriangle::kAlways || Turn(at(0), at(1), at(2), rules) > eps))
    triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
  return true;
}

void MergeConvex(std::span<const Vec2> points, int maxCorners, float tolerance,
                 std::vector<std::vector<int>>& pieces) {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t x = 0; x < pieces.size() && !merged; ++x)
      for (size_t y = x + 1; y < pieces.size() && !merged; ++y) {
        const auto& a = pieces[x];
        const auto& b = pieces[y];
        if (static_cast<int>(a.size() + b.size()) - 2 > maxCorners) continue;
        for (size_t i = 0; i < a.size() && !merged; ++i)
          for (size_t j = 0; j < b.size() && !merged; ++j) {
            if (a[i] != b[(j + 1) % b.size()] || a[(i + 1) % a.size()] != b[j]) continue;
            std::vector<int> joined = Join(a, i, b, j);
            if (!Convex(points, joined, tolerance)) continue;
            pieces[x] = std::move(joined);
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(y));
            merged = true;
          }
      }
  }
}

}  // namespace engine
