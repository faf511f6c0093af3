// The launch and bounce rules as pure functions: force from a pull, the preview's ballistic positions, the
// contact bands.
#include <gtest/gtest.h>

#include "game/rabbit_move.h"
#include "game/rabbit_rigidbody.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using velmora::RabbitMove;
using velmora::RabbitRigidbody;

TEST(LaunchForce, PullsDecideWhetherAndHowHardTheRabbitFlies) {
  struct Case {
    Vec2 pull;
    bool launches;
    Vec2 force;
  };
  for (Case c :
       {Case{{0, 150}, false, {0, 150}}, Case{{0, 200}, true, {0, 200}}, Case{{-300, 400}, true, {300, 400}},
        Case{{0, 1000}, true, {0, 800}}, Case{{600, 800}, true, {-480, 640}},
        Case{{0, -900}, false, {0, -800}}, Case{{500, 0}, false, {-500, 0}}}) {
    EXPECT_EQ(RabbitMove::IsLaunchPull(c.pull), c.launches) << c.pull.x << ", " << c.pull.y;
    Vec2 f = RabbitMove::LaunchForce(c.pull);
    EXPECT_NEAR(f.x, c.force.x, 1e-3f) << c.pull.x << ", " << c.pull.y;
    EXPECT_NEAR(f.y, c.force.y, 1e-3f) << c.pull.x << ", " << c.pull.y;
  }
}

TEST(LaunchPreview, FirstDotOfAFullPullStandsAboutOnePointFiveFiveOneAbove) {
  Vec3 p = RabbitMove::CalcPositionFromForce(0.1f, 1, {2, 3, 0}, {0, 800, 0}, {0, -9.81f, 0});
  EXPECT_NEAR(p.y - 3, 1.6f - 0.04905f, 1e-4f);
  EXPECT_FLOAT_EQ(p.x, 2);
  // A heavier body gains less speed from the same force.
  Vec3 heavy = RabbitMove::CalcPositionFromForce(0.1f, 2, {0, 0, 0}, {0, 800, 0}, {0, -9.81f, 0});
  EXPECT_NEAR(heavy.y, 0.8f - 0.04905f, 1e-4f);
}

TEST(Bounce, ContactBandsLandReflectOffCeilingsAndWalls) {
  // Radius 0.5, no offset: b = 0.25, so the bands are 0.2 either side of the object's y (here 1).
  const float b = 0.25f;
  struct Case {
    float contactY;
    Vec2 rv;
    Vec2 expected;
  };
  for (Case c : {Case{0.5f, {0, 6}, {0, 0}},            // ground below
                 Case{0.79f, {-3, 5}, {0, 0}},          // just past 0.2 below lands
                 Case{1.21f, {-3, -4}, {2.4f, -3.2f}},  // ceiling: moving (3, 4) up-right
                 Case{1.5f, {1, -2}, {-0.8f, -1.6f}},
                 Case{1.0f, {-5, -2}, {-4, 1.6f}},  // wall on the right while moving (5, 2)
                 Case{1.19f, {5, 0}, {4, 0}}}) {
    Vec2 v = RabbitRigidbody::Response(c.contactY, 1, b, c.rv);
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.contactY;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.contactY;
  }
}

}  // namespace
