/*
 * Checks the point-in-outline test on a rectangle, an empty outline and an L shape, each call
 * passing the corners, a point and a view axis.
 */
#include "camera/point_in_area.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Vec3;
using velmora::PointInArea;

TEST(PointInArea, WindowCornersSeenAlongMinusZ) {
  // The camera window's corner order: counter-clockwise from the bottom left.
  const std::vector<Vec3> window{{-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}};
  struct Case {
    Vec3 point;
    bool inside;
  };
  // The corners (2, 1) and (-2, -1) count as inside, yet the edge midpoints (2, 0) and (0, 1) do
  // not.
  for (Case c :
       {Case{{0, 0, 0}, true}, Case{{1.9f, 0.9f, 0}, true}, Case{{2, 1, 0}, true}, Case{{-2, -1, 0}, true},
        Case{{2, 0, 0}, false}, Case{{0, 1, 0}, false}, Case{{3, 0, 0}, false}, Case{{0, -5, 0}, false}}) {
    EXPECT_EQ(PointInArea::Check(window, c.point, {0, 0, -1}), c.inside) << c.point.x << ", " << c.point.y;
  }
  EXPECT_FALSE(PointInArea::Check(std::vector<Vec3>{}, {0, 0, 0}, {0, 0, -1}));
}

TEST(PointInArea, ConcaveOutlines) {
  // An L shape: the notch is outside.
  const std::vector<Vec3> l{{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 4, 0}, {0, 4, 0}};
  EXPECT_TRUE(PointInArea::Check(l, {0.5f, 3, 0}, {0, 0, 1}));
  EXPECT_TRUE(PointInArea::Check(l, {3, 0.5f, 0}, {0, 0, 1}));
  // (3, 3) is within the outline's 4 by 4 bounds but in neither arm.
  EXPECT_FALSE(PointInArea::Check(l, {3, 3, 0}, {0, 0, 1}));
}

}  // namespace
