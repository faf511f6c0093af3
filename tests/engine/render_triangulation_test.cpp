// Ear clipping: the triangles must cover the polygon exactly, whatever its shape and winding.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/polygon.h"
#include "engine/render/polygon_triangulation.h"

namespace {

using engine::Vec2;

struct Case {
  const char* what;
  std::vector<Vec2> points;
  int triangles;  // expected count
};

TEST(Triangulation, CoversSimplePolygonsExactly) {
  const Case cases[] = {
      {"square, counter-clockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2},
      {"square, clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 2},
      {"valley (concave)",
       {{-3, -5}, {3, -5}, {3, -2}, {1, -2}, {0.5f, -3.2f}, {-0.5f, -3.2f}, {-1, -2}, {-3, -2}},
       6},
      {"comb with deep slots",
       {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
       10},
      {"repeated points and a closing copy", {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 2},
      {"collinear points along an edge", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}}, 2},
      {"notch whose tip touches the line between two corners", {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}, 2},
      {"spiral-like hook",
       {{0, 0}, {4, 0}, {4, 4}, {1, 4}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {3, 1}, {0, 1}},
       8},
  };
  for (const Case& c : cases) {
    // Indices are summed per shape, so the vector starts empty for each case; anything left in it
    // would be counted into this shape's area.
    std::vector<int> tri;
    ASSERT_TRUE(engine::TriangulatePolygon(c.points, tri)) << c.what;
    // For the valley, the 6 by 3 block (18) less its notch, (2 + 1) / 2 * 1.2 = 1.8, leaves 16.2
    // to be covered.
    float covered = 0;
    for (size_t k = 0; k < tri.size(); k += 3) {
      // Each run of three entries in tri is one triangle, given as indices into the caller's
      // points, with repeated points still counted in the numbering.
      Vec2 a = c.points[tri[k]], b = c.points[tri[k + 1]], d = c.points[tri[k + 2]];
      // The cross product of two sides is twice the signed area: half of the unit square gives 1,
      // which adds 0.5 below.
      float twice = Vec2::Cross(b - a, d - a);
      // The clockwise square must pass this too, so the output winding may not follow the input's.
      EXPECT_GT(twice, 0) << c.what << ": triangles come out counter-clockwise and not flat";
      covered += std::fabs(twice) * 0.5f;
    }
    // Any overlap or spill outside the outline would make the covered area larger than the polygon's.
    EXPECT_NEAR(covered, std::fabs(engine::SignedArea(c.points)), 1e-4f) << c.what;
  }
}

TEST(Triangulation, RefusesWhatIsNotAPolygon) {
  const std::vector<std::vector<Vec2>> cases = {
      {},
      {{0, 0}, {1, 1}},
      {{0, 0}, {1, 1}, {2, 2}, {3, 3}},  // all on one line
      {{0, 0}, {0, 0}, {0, 0}},
  };
  for (const auto& points : cases) {
    // The 7 is there beforehand so that a refusal which cleared the list, or left half its
    // triangles in it, would show.
    std::vector<int> tri{7};
    EXPECT_FALSE(engine::TriangulatePolygon(points, tri)) << points.size() << " points";
    EXPECT_EQ(tri, std::vector<int>{7}) << "nothing appended";
  }
}

}  // namespace
