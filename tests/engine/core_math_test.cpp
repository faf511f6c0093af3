/*
 * Checks vector equality and quaternion rotations against results that can be worked out by hand.
 * The tests share no state and need no engine world. Rotations are judged by where they send a
 * vector or by quaternion equality, because different angles can describe the same turn.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace {

using engine::Quat;
using engine::Vec3;

TEST(Math, Vec3EqualityUsesTheSquaredLengthTolerance) {
  struct Case {
    float dx;
    bool equal;
  };
  // 9.9999994e-11 on the squared length is about 1e-5 on the length.
  for (Case c : {Case{0, true}, Case{9e-6f, true}, Case{1.1e-5f, false}, Case{1e-3f, false}}) {
    // Squared, 9e-6 is 8.1e-11 and passes; 1.1e-5 is 1.21e-10 and does not.
    EXPECT_EQ(Vec3(1, 2, 3) == Vec3(1 + c.dx, 2, 3), c.equal) << c.dx;
  }
}

TEST(Math, FromToRotationTurnsOneDirectionIntoTheOther) {
  struct Case {
    Vec3 from, to;
  };
  // Opposite directions are the hard case: their cross product is zero and gives no axis. The
  // third pair is not of unit length.
  for (Case c : {Case{{0, 1, 0}, {1, 0, 0}}, Case{{0, 1, 0}, {0, -1, 0}}, Case{{1, 1, 0}, {-1, 2, 0}},
                 Case{{0, 1, 0}, {0, 1, 0}}}) {
    Vec3 turned = Quat::FromToRotation(c.from, c.to) * c.from.Normalized();
    Vec3 expected = c.to.Normalized();
    EXPECT_NEAR(turned.x, expected.x, 1e-5f);
    EXPECT_NEAR(turned.y, expected.y, 1e-5f);
    EXPECT_NEAR(turned.z, expected.z, 1e-5f);
  }
}

TEST(Math, EulerAnglesRoundTrip) {
  for (Vec3 e : {Vec3(0, 0, 30), Vec3(0, 180, 0), Vec3(10, 20, 30), Vec3(0, 180, 45)}) {
    Quat q = Quat::Euler(e);
    EXPECT_TRUE(Quat::Euler(q.EulerAngles()) == q) << e.x << " " << e.y << " " << e.z;
  }
  EXPECT_NEAR(Quat::Euler(0, 0, 90).EulerAngles().z, 90, 1e-3f);
}

TEST(Math, HalfTurnAboutYMirrorsX) {
  Vec3 p = Quat::Euler(0, 180, 0) * Vec3(1, 2, 0);
  EXPECT_NEAR(p.x, -1, 1e-6f);
  EXPECT_NEAR(p.y, 2, 1e-6f);
}

}  // namespace
