// Polygon colliders: concave outlines split into convex pieces that still cover the outline exactly.
#include <cmath>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/polygon_decomposition.h"
#include "physics_support.h"

namespace {

using engine::Vec2;
using physics_testing::PhysicsFixture;
using Outline = std::vector<Vec2>;

// Checks the polygon splitter by itself and then through the PolygonCollider that relies on it.
// Split feeds good outlines to DecomposePolygon and uses Area and ConvexCounterClockwise to judge
// the pieces, while BadOutline expects a refusal with an exact reason. ConcaveTerrain builds
// objects from JSON templates and drops a ball on them, so the same outcomes show up as motion: a
// ball resting inside a cup, or falling past a collider whose outline was refused.
float Area(const Outline& p) {
  float twice = 0;
  // Shoelace sum over the edges, with the modulo closing the loop. The result is positive for
  // counter-clockwise corners and negative for clockwise ones; the unit square sums to 2 and gives
  // 1.
  for (size_t i = 0; i < p.size(); ++i) twice += Vec2::Cross(p[i], p[(i + 1) % p.size()]);
  return twice * 0.5f;
}

bool ConvexCounterClockwise(const Outline& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
    // A negative cross product of two successive edges is a right turn, which a convex
    // counter-clockwise outline cannot have. The small tolerance lets collinear corners and
    // rounding through.
    if (Vec2::Cross(b - a, c - b) < -1e-5f) return false;
  }
  return true;
}

struct SplitCase {
  const char* name;
  Outline outline;
  // An upper limit, not the exact count, so a split into fewer pieces also passes.
  size_t maxPieces;
};

// A 6 × 3 block with a 4 × 2 notch in the top: area 18 − 8 = 10. The two inward corners are (2, 1)
// and (-2, 1).
const Outline kCup = {{-3, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {-2, 1}, {-2, 3}, {-3, 3}};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, PiecesAreConvexSmallAndCoverTheOutline) {
  const SplitCase& c = GetParam();
  std::vector<Outline> pieces;
  std::string error;
  ASSERT_TRUE(engine::DecomposePolygon(c.outline, 8, pieces, error)) << error;
  EXPECT_LE(pieces.size(), c.maxPieces);
  float total = 0;
  for (const Outline& piece : pieces) {
    EXPECT_GE(piece.size(), 3u);
    EXPECT_LE(piece.size(), 8u);
    EXPECT_TRUE(ConvexCounterClockwise(piece));
    total += Area(piece);
  }
  // Pieces are counter-clockwise and so have positive area, but a clockwise outline has a negative
  // one, hence fabs. A lost or doubled piece would shift the sum.
  EXPECT_NEAR(total, std::fabs(Area(c.outline)), 1e-3f);
}

Outline Star(int points) {
  Outline o;
  for (int i = 0; i < points * 2; ++i) {
    float r = i % 2 ? 1.0f : 2.5f;
    // Multiplying by kPi first keeps the division in floating point; i / points alone would be an
    // integer division. Even corners are the tips at 2.5, odd ones the inward corners at 1.
    float a = engine::kPi * i / points;
    o.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return o;
}

Outline Reversed(Outline o) { return {o.rbegin(), o.rend()}; }

// The octagon lists ten points, but dropping the repeated (2, 0) and the collinear (0, 1.5) leaves
// eight, which just fits the limit of 8 for a single piece.
INSTANTIATE_TEST_SUITE_P(
    Outlines, Split,
    ::testing::Values(SplitCase{"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
                      SplitCase{
                          "octagon with repeats and a collinear corner",
                          {{1, 0}, {2, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {0, 1.5f}, {0, 1}},
                          1},
                      SplitCase{"cup", kCup, 4}, SplitCase{"clockwise cup", Reversed(kCup), 4},
                      SplitCase{"seven-pointed star", Star(7), 10},
                      SplitCase{"terrain strip",
                                {{-10, -2},
                                 {10, -2},
                                 {10, 1},
                                 {7, 0},
                                 {5, 2},
                                 {2, 0.5f},
                                 {0, 1.5f},
                                 {-3, 0},
                                 {-6, 2},
                                 {-8, 0.5f},
                                 {-10, 1}},
                                7}),
    [](const auto& info) {
      std::string n = info.param.name;
      // GoogleTest accepts only letters, digits and underscores in these names, so "clockwise cup"
      // becomes "clockwise_cup".
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

struct BadCase {
  Outline outline;
  const char* error;
};
class BadOutline : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadOutline, IsRejectedWithAReason) {
  std::vector<Outline> pieces;
  std::string error;
  EXPECT_FALSE(engine::DecomposePolygon(GetParam().outline, 8, pieces, error));
  EXPECT_EQ(error, GetParam().error);
  EXPECT_TRUE(pieces.empty());
}

// Repeats and collinear points are removed before counting, so four points on one line leave 2. In
// the last outline the corner (2, 0) merely touches the bottom edge, and that counts as crossing
// too.
INSTANTIATE_TEST_SUITE_P(
    Outlines, BadOutline,
    ::testing::Values(BadCase{{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "the outline crosses itself"},
                      BadCase{{{0, 0}, {1, 0}, {1, 0}}, "needs at least 3 distinct corners, has 2"},
                      BadCase{{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, "needs at least 3 distinct corners, has 2"},
                      BadCase{{{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, "the outline crosses itself"}));

// A ball dropped into a cup authored as one concave outline lands on the cup's inner floor, not on the lid
// that a convex hull would put over it.
class ConcaveTerrain : public PhysicsFixture {
 protected:
  // The text is registered with the .json ending but loaded without it. A failed load returns
  // null, which callers must check.
  engine::SceneObject* Clone(const std::string& name, const std::string& json) {
    engine::Resources::AddText("Tests/" + name + ".json", json);
    auto t = engine::Resources::Load<engine::Template>("Tests/" + name);
    return t ? world.Clone(*t) : nullptr;
  }
};

TEST_F(ConcaveTerrain, ABallFallsIntoTheCup) {
  engine::SceneObject* cup = Clone("Cup", R"({"name": "Cup", "components": [{"type": "PolygonCollider",
      "points": [[-3, 0], [3, 0], [3, 3], [2, 3], [2, 1], [-2, 1], [-2, 3], [-3, 3]], "friction": 0.6}]})");
  engine::SceneObject* ball = Clone("CupBall", R"({"name": "Ball", "position": [0.5, 5], "components": [
      {"type": "RigidBody", "mass": 2, "fixedRotation": true}, {"type": "CircleCollider", "radius": 0.25}]})");
  ASSERT_TRUE(cup && ball);
  EXPECT_FLOAT_EQ(Body(*ball).Mass(), 2.0f);
  EXPECT_TRUE(Body(*ball).FixedRotation());
  Steps(150);
  // The inner floor is at y = 1, so a ball of radius 0.25 rests at 1.25; on a hull's lid at y = 3
  // it would stop at 3.25.
  EXPECT_NEAR(Where(*ball).y, 1.25f, 0.02f);
  EXPECT_NEAR(Where(*ball).x, 0.5f, 0.01f);
}

TEST_F(ConcaveTerrain, ASelfCrossingOutlineLogsAndMakesNoShape) {
  engine::Log::EchoToStderr(false);
  engine::SceneObject* bowtie =
      Clone("Bowtie", R"({"name": "Bowtie", "components": [{"type": "PolygonCollider",
      "points": [[-3, -1], [3, 1], [3, -1], [-3, 1]]}]})");
  engine::SceneObject* ball = &Ball("Ball", {0, 3});
  // Echo is restored before the first ASSERT, which would leave the test early and keep later
  // tests silent.
  engine::Log::EchoToStderr(true);
  ASSERT_TRUE(bowtie && ball);
  EXPECT_TRUE(engine::Log::Contains("PolygonCollider on \"Bowtie\": the outline crosses itself"));
  Steps(50);
  // One second of free fall from y = 3 ends near -2, below the bowtie's lowest corners at -1.
  EXPECT_LT(Where(*ball).y, -1.0f);
}

}  // namespace
