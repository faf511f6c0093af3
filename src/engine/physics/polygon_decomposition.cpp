/*
 * Splits a simple outline into convex pieces. The outline is cleaned, checked for crossings and
 * area, turned counter-clockwise, cut into triangles by ear clipping, and the triangles are then
 * merged while the result stays convex and within the corner limit. Between those steps polygons
 * are lists of indices into the one cleaned corner array, so shared edges can be found by
 * comparing integers. The turn tests rely on the counter-clockwise order.
 */
#include "engine/physics/polygon_decomposition.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kWeld = 1e-5f;  // squared distance below which two corners are one

// Twice the signed area of the triangle o, a, b: positive for a left turn, so (0, 0), (1, 0), (0,
// 1) gives 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return Vec2::Cross(a - o, b - o); }

// Tolerance for "on the line" tests, relative to the outline's size so that large terrains behave like small
// ones.
float Tolerance(const std::vector<Vec2>& p) {
  float extent = 0;
  for (Vec2 v : p) extent = std::max({extent, std::fabs(v.x), std::fabs(v.y)});
  // Squared because it is compared with cross products, which grow like areas: an extent of 100
  // gives 0.01, anything up to 1 gives 1e-6.
  return 1e-6f * std::max(1.0f, extent * extent);
}

// May return fewer than three corners, which the caller has to check.
std::vector<Vec2> Clean(std::span<const Vec2> outline, float eps) {
  std::vector<Vec2> p;
  for (Vec2 v : outline)
    if (p.empty() || (v - p.back()).SqrMagnitude() > kWeld) p.push_back(v);
  while (p.size() > 1 && (p.front() - p.back()).SqrMagnitude() <= kWeld) p.pop_back();
  // Dropping one collinear corner can make its neighbour collinear, so repeat until nothing changes.
  for (bool changed = true; changed && p.size() >= 3;) {
    changed = false;
    for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
      Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
      // The dot product tells a straight run from a spike. Between (0, 0) and (2, 0) the corner
      // (1, 0) is dropped; if the outline doubles back to (0.5, 0) it is kept.
      if (std::fabs(Cross(a, b, c)) <= eps && Vec2::Dot(b - a, c - b) > 0) {
        p.erase(p.begin() + static_cast<long>(i));
        changed = true;
      }
    }
  }
  return p;
}

// First tests for a true crossing, where each segment's ends lie on opposite sides of the other,
// then for an end that touches the other segment.
bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float eps) {
  float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  if (((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) &&
      ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps)))
    return true;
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
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a corner
      if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n], eps)) return true;
    }
  return false;
}

// Needs a counter-clockwise triangle; points on its border count as inside.
bool InTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 q, float eps) {
  return Cross(a, b, q) >= -eps && Cross(b, c, q) >= -eps && Cross(c, a, q) >= -eps;
}

// Ear clipping on a counter-clockwise outline; triangles as corner indices.
bool Triangulate(const std::vector<Vec2>& p, float eps, std::vector<std::vector<int>>& triangles) {
  std::vector<int> ring(p.size());
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
  // Each pass cuts one corner off, so n corners yield n - 2 triangles.
  while (ring.size() > 3) {
    const size_t n = ring.size();
    size_t ear = n;
    for (size_t i = 0; i < n && ear == n; ++i) {
      int a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
      if (Cross(p[a], p[b], p[c]) <= eps) continue;  // reflex or flat corner
      bool empty = true;
      for (int k : ring) {
        if (k == a || k == b || k == c) continue;
        // A corner lying on one of the ear's own corners would pass the border test below and
        // block the ear.
        if ((p[k] - p[a]).SqrMagnitude() <= kWeld || (p[k] - p[b]).SqrMagnitude() <= kWeld ||
            (p[k] - p[c]).SqrMagnitude() <= kWeld)
          continue;
        if (InTriangle(p[a], p[b], p[c], p[k], eps)) {
          empty = false;
          break;
        }
      }
      if (empty) ear = i;
    }
    // No corner can be cut; giving up here keeps the loop from running forever.
    if (ear == n) return false;
    triangles.push_back({ring[(ear + n - 1) % n], ring[ear], ring[(ear + 1) % n]});
    ring.erase(ring.begin() + static_cast<long>(ear));
  }
  triangles.push_back(ring);
  return true;
}

bool Convex(const std::vector<Vec2>& p, const std::vector<int>& poly, float eps) {
  const size_t n = poly.size();
  // Straight corners within the tolerance are accepted.
  for (size_t i = 0; i < n; ++i)
    if (Cross(p[poly[i]], p[poly[(i + 1) % n]], p[poly[(i + 2) % n]]) < -eps) return false;
  return true;
}

// Joins `a` and `b` across the edge a[i]→a[i+1] (which b walks the other way, b[j]→b[j+1]).
std::vector<int> Join(const std::vector<int>& a, size_t i, const std::vector<int>& b, size_t j) {
  // Joining [0, 1, 2] at i = 2 with [0, 2, 3] at j = 0 removes the edge between 2 and 0 and gives
  // [0, 1, 2, 3].
  std::vector<int> out;
  for (size_t k = 0; k < a.size(); ++k) out.push_back(a[(i + 1 + k) % a.size()]);  // a[i+1] ... a[i]
  for (size_t k = 2; k < b.size(); ++k) out.push_back(b[(j + k) % b.size()]);      // b's corners in between
  return out;
}

void MergeConvex(const std::vector<Vec2>& p, int maxVertices, float eps,
                 std::vector<std::vector<int>>& polys) {
  // Greedy: after each merge the search starts over, because the erase shifts the list and the
  // larger piece may fit others.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t x = 0; x < polys.size() && !merged; ++x)
      for (size_t y = x + 1; y < polys.size() && !merged; ++y) {
        const auto& a = polys[x];
        const auto& b = polys[y];
        // The two shared corners count once: two triangles make 3 + 3 - 2 = 4 corners.
        if (static_cast<int>(a.size() + b.size()) - 2 > maxVertices) continue;
        for (size_t i = 0; i < a.size() && !merged; ++i)
          for (size_t j = 0; j < b.size() && !merged; ++j) {
            if (a[i] != b[(j + 1) % b.size()] || a[(i + 1) % a.size()] != b[j]) continue;
            std::vector<int> joined = Join(a, i, b, j);
            if (!Convex(p, joined, eps)) continue;
            polys[x] = std::move(joined);
            polys.erase(polys.begin() + static_cast<long>(y));
            merged = true;
          }
      }
  }
}

}  // namespace

// On failure `pieces` is empty and `error` says why; on success `error` is left untouched.
bool DecomposePolygon(std::span<const Vec2> outline, int maxVertices, std::vector<std::vector<Vec2>>& pieces,
                      std::string& error) {
  pieces.clear();
  std::vector<Vec2> raw(outline.begin(), outline.end());
  const float eps = Tolerance(raw);
  std::vector<Vec2> p = Clean(outline, eps);
  if (p.size() < 3) {
    error = "needs at least 3 distinct corners, has " + std::to_string(p.size());
    return false;
  }
  if (SelfCrossing(p, eps)) {
    error = "the outline crosses itself";
    return false;
  }
  float area = SignedArea(p);
  if (std::fabs(area) <= eps) {
    error = "the outline has no area";
    return false;
  }
  // Ear clipping and the convexity test take a left turn as convex, so a clockwise outline is
  // reversed first.
  if (area < 0) std::reverse(p.begin(), p.end());

  std::vector<std::vector<int>> polys;
  if (!Triangulate(p, eps, polys)) {
    error = "the outline could not be split into triangles";
    return false;
  }
  MergeConvex(p, maxVertices, eps, polys);
  for (const auto& poly : polys) {
    std::vector<Vec2> piece;
    for (int i : poly) piece.push_back(p[static_cast<size_t>(i)]);
    // Slivers without real area are left out.
    if (SignedArea(piece) > eps) pieces.push_back(std::move(piece));
  }
  return true;
}

}  // namespace engine
