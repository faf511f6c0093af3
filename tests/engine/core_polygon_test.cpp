// The shared polygon geometry: each ear-clipping rule changes the cut exactly where it says, and the corner
// clean-up keeps what the clipping needs. Colliders and filled shapes rest on these answers.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/core/polygon.h"

namespace {

using engine::EarClipRules;
using engine::Vec2;
using Outline = std::vector<Vec2>;

EarClipRules Rules(void (*change)(EarClipRules&)) {
  EarClipRules rules;
  rules.tolerance = 1e-6f;
  if (change) change(rules);
  return rules;
}

struct ClipCase {
  const char* what;
  Outline outline;
  EarClipRules rules;
  bool ok;
  std::vector<int> triangles;
};

TEST(EarClipping, EachRuleDecidesItsBorderlineCase) {
  // A right triangle with a corner halfway along its long side, once with that corner first.
  const Outline side = {{0, 0}, {2, 0}, {1, 1}, {0, 2}};
  const Outline sideFirst = {{1, 1}, {0, 2}, {0, 0}, {2, 0}};
  // A square with a notch whose tip lies on the line from (2, 0) to (0, 2).
  const Outline notch = {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}};
  const Outline cup = {{-3, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {-2, 1}, {-2, 3}, {-3, 3}};
  const Outline nearCorner = {{0, 0}, {2, 0}, {2, 2}, {0.001f, 0.0005f}, {0, 2}};
  const ClipCase cases[] = {
      {"a corner on the cut edge blocks the ear", side, Rules(nullptr), true, {0, 1, 2, 0, 2, 3}},
      {"a flat corner on the cut edge does not block",
       side,
       Rules([](EarClipRules& r) { r.blocking = EarClipRules::Blocking::kInsideOrReflexOnEdge; }),
       true,
       {3, 0, 1, 1, 2, 3}},
      {"but a reflex one on the cut edge blocks it",
       notch,
       Rules([](EarClipRules& r) {
         r.blocking = EarClipRules::Blocking::kInsideOrReflexOnEdge;
         r.lastTriangle = EarClipRules::LastTriangle::kOnlyIfLeftTurn;
       }),
       true,
       {1, 2, 3, 4, 0, 1}},
      {"a flat last triangle is left out",
       side,
       Rules([](EarClipRules& r) {
         r.blocking = EarClipRules::Blocking::kInsideOrReflexOnEdge;
         r.lastTriangle = EarClipRules::LastTriangle::kOnlyIfLeftTurn;
       }),
       true,
       {3, 0, 1}},
      {"a kept flat corner is passed over", sideFirst, Rules(nullptr), true, {0, 1, 2, 0, 2, 3}},
      {"a dropped flat corner leaves the ring",
       sideFirst,
       Rules([](EarClipRules& r) { r.flatCorners = EarClipRules::FlatCorners::kDrop; }),
       true,
       {1, 2, 3}},
      {"the search restarts at the first corner",
       cup,
       Rules(nullptr),
       true,
       {1, 2, 3, 1, 3, 4, 0, 1, 4, 0, 4, 5, 7, 0, 5, 5, 6, 7}},
      {"the search goes on after the cut",
       cup,
       Rules([](EarClipRules& r) { r.search = EarClipRules::Search::kFromLastCut; }),
       true,
       {1, 2, 3, 1, 3, 4, 1, 4, 5, 5, 6, 7, 5, 7, 0, 0, 1, 5}},
      {"a corner near an ear's corner blocks it unwelded",
       nearCorner,
       Rules(nullptr),
       true,
       {1, 2, 3, 0, 1, 3, 0, 3, 4}},
      {"a welded near corner does not",
       nearCorner,
       Rules([](EarClipRules& r) { r.weld = 1e-5f; }),
       true,
       {4, 0, 1, 4, 1, 2, 2, 3, 4}},
      {"a ring turning the wrong way has no ear",
       {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
       Rules(nullptr),
       false,
       {}},
      {"nor when searching on after cuts",
       {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
       Rules([](EarClipRules& r) { r.search = EarClipRules::Search::kFromLastCut; }),
       false,
       {}},
  };
  for (const ClipCase& c : cases) {
    std::vector<int> ring(c.outline.size());
    std::iota(ring.begin(), ring.end(), 0);
    std::vector<int> triangles{-1};  // what was there before stays first
    EXPECT_EQ(engine::ClipEars(c.outline, ring, c.rules, triangles), c.ok) << c.what;
    std::vector<int> expected{-1};
    expected.insert(expected.end(), c.triangles.begin(), c.triangles.end());
    EXPECT_EQ(triangles, expected) << c.what;
  }
}

TEST(PolygonCorners, RepeatsAndStraightRunsGoButSpikesStay) {
  // Repeats, a straight run of two corners, a near repeat, a spike out to (3, 1) and back, a closing copy.
  const Outline outline = {{0, 0}, {0, 0}, {1, 0}, {1.5f, 0}, {2, 0},          {2, 0.001f}, {2, 1},
                           {3, 1}, {2, 1}, {2, 2}, {0, 2},    {0.0005f, 2.0f}, {0, 0}};
  EXPECT_EQ(engine::DistinctCorners(outline, 0), (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  std::vector<int> welded = engine::DistinctCorners(outline, 1e-5f);
  EXPECT_EQ(welded, (std::vector<int>{0, 2, 3, 4, 6, 7, 8, 9, 10}));
  engine::DropStraightCorners(outline, welded, 1e-6f);
  EXPECT_EQ(welded, (std::vector<int>{0, 4, 6, 7, 8, 9, 10}));
}

}  // namespace
