// Plane polygon geometry shared by physics (convex pieces for colliders) and drawing (triangles for filled
// shapes): signed area, removal of repeated and straight corners, ear clipping and the merging of triangles
// into convex pieces (Hertel–Mehlhorn).
//
// Polygons are rings of indices into a point span, so that callers can map results back to their own points.
// Where an outline is borderline (corners that touch, lie on an edge or do not turn), physics and drawing
// have always answered differently, and colliders and filled shapes depend on those answers; each caller
// states its answers in an EarClipRules rather than the code picking one.
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// Signed area of a closed outline: positive when the points run counter-clockwise (y up).
float SignedArea(std::span<const Vec2> points);

/// The choices ear clipping makes at borderline corners.
struct EarClipRules {
  /// Cross products within ±tolerance count as zero: the corner does not turn, the point is on the edge.
  float tolerance = 0;
  /// Squared distance at or below which another corner coincides with an ear's corner and so cannot block
  /// it; 0 means only an equal corner does.
  float weld = 0;
  /// How a corner's turn is measured: (b − a) × (c − a) or (b − a) × (c − b) for corners a, b, c. Equal in
  /// exact arithmetic, they round differently, and a corner within rounding of `tolerance` is cut by one and
  /// not the other; each caller keeps the measure its outlines were tuned with.
  enum class TurnMeasure { kFromPrevious, kAlongEdges } turn = TurnMeasure::kFromPrevious;
  /// Which other corners stop a candidate ear from being cut: those inside it or on its edges, or those
  /// inside it and only the reflex ones on its edges (which lets an ear touch a corner of a collinear run).
  enum class Blocking { kInsideOrOnEdge, kInsideOrReflexOnEdge } blocking = Blocking::kInsideOrOnEdge;
  /// A corner that does not turn is never cut but stays in the ring, or is taken out of the ring when met.
  enum class FlatCorners { kKeep, kDrop } flatCorners = FlatCorners::kKeep;
  /// After a cut, the search for the next ear starts again at the ring's first corner, or goes on from the
  /// corner that followed the one cut.
  enum class Search { kFromFirstCorner, kFromLastCut } search = Search::kFromFirstCorner;
  /// The three corners left at the end make a triangle always, or only when they turn left (not flat).
  enum class LastTriangle { kAlways, kOnlyIfLeftTurn } lastTriangle = LastTriangle::kAlways;
};

/// Indices of `points` with each run of coinciding neighbours (squared distance at most `weld`; with 0, equal
/// points) reduced to its first, and trailing points that coincide with the first dropped.
std::vector<int> DistinctCorners(std::span<const Vec2> points, float weld);

/// Takes out of `ring` each corner where the outline runs straight on (no turn within `tolerance`, moving
/// forward; a spike that doubles back stays), until none is left or three corners remain.
void DropStraightCorners(std::span<const Vec2> points, std::vector<int>& ring, float tolerance);

/// Cuts ears from `ring` (indices into `points`, counter-clockwise, no repeats) and appends each as an index
/// triple to `triangles`, in cutting order, the three corners left last. Returns false, appending nothing,
/// when a full turn around the ring finds no ear (an outline that crosses itself).
bool ClipEars(std::span<const Vec2> points, std::vector<int> ring, const EarClipRules& rules,
              std::vector<int>& triangles);

/// Joins neighbouring pieces (index rings into `points`, counter-clockwise, sharing a diagonal walked both
/// ways) while the joined piece stays convex within `tolerance` and has at most `maxCorners` corners. Each
/// join replaces the first of the two pieces and removes the second.
void MergeConvex(std::span<const Vec2> points, int maxCorners, float tolerance,
                 std::vector<std::vector<int>>& pieces);

}  // namespace engine
