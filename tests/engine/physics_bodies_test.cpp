// Bodies: the launch force, mass, centre of mass, and how objects and bodies stay in step both ways.
#include <cmath>

#include "engine/core/scene_object.h"
#include "physics_support.h"
#include "support/test_app.h"

namespace {

using engine::Quat;
using engine::RigidBody;
using engine::Vec2;
using engine::Vec3;
using physics_testing::PhysicsFixture;

using Bodies = PhysicsFixture;

TEST_F(Bodies, GravityAndStepAreTheGamesDefaults) {
  EXPECT_EQ(physics.Gravity(), Vec2(0, -9.81f));
  EXPECT_FLOAT_EQ(engine::PhysicsWorld::FixedStep(), 0.02f);
  physics.Gravity({0, -3});
  EXPECT_EQ(physics.Gravity(), Vec2(0, -3));
}

// A launch of (0, 800) N for one step on 1 kg gives 16 m/s; afterwards the body flies under gravity alone.
// Box2D integrates velocity before position (semi-implicit Euler), so after n steps of h its height is
// v0·t − g·t²/2 − g·h·t/2: the error grows as g·h·t/2 (0.098 m after 1 s) and is checked to stay within it.
struct Launch {
  float mass;
  float seconds;
};
class Ballistic : public PhysicsFixture, public ::testing::WithParamInterface<Launch> {};

TEST_P(Ballistic, HeightFollowsTheBallisticFormulaWithinTheIntegrationError) {
  const auto [mass, seconds] = GetParam();
  engine::SceneObject& o = Ball("Rabbit", {0, 0});
  RigidBody& rb = Body(o);
  rb.Mass(mass);
  rb.AddForce({0, 800});
  const float h = engine::PhysicsWorld::FixedStep();
  const float g = 9.81f;
  const float v0 = 800 * h / mass;

  Steps(1);
  EXPECT_NEAR(rb.Velocity().y, v0 - g * h, 1e-4f) << "the force acts for exactly one step";
  const int n = static_cast<int>(std::lround(seconds / h));
  Steps(n - 1);

  const float t = n * h;
  const float formula = v0 * t - 0.5f * g * t * t;
  const float bound = 0.5f * g * h * t + 1e-3f;
  EXPECT_NEAR(Where(o).y, formula, bound);
  EXPECT_NEAR(rb.Velocity().y, v0 - g * t, 1e-3f);
  EXPECT_FLOAT_EQ(Where(o).x, 0);
}

INSTANTIATE_TEST_SUITE_P(Flights, Ballistic,
                         ::testing::Values(Launch{1, 0.2f}, Launch{1, 1.0f}, Launch{1, 2.0f}, Launch{2, 1.0f},
                                           Launch{0.5f, 1.0f}));

TEST_F(Bodies, MassIsOneKilogramWhateverTheColliderSize) {
  engine::SceneObject& big = Ball("Big", {0, 0}, 3.0f);
  EXPECT_FLOAT_EQ(Body(big).Mass(), 1.0f);
  Body(big).AddForce({50, 0});
  Body(big).AddForce({50, 0});  // forces before one step add up
  Steps(1);
  EXPECT_NEAR(Body(big).Velocity().x, 100 * 0.02f, 1e-5f);
}

TEST_F(Bodies, CentreOfMassIsSetInTheBodysOwnSpace) {
  engine::SceneObject& o = Ball("Rabbit", {2, 3});
  o.GetTransform().EulerAngles({0, 0, 90});
  Steps(0);
  RigidBody& rb = Body(o);
  rb.CenterOfMass({0, -0.5f});
  EXPECT_EQ(rb.CenterOfMass(), Vec2(0, -0.5f));
  EXPECT_FLOAT_EQ(rb.Mass(), 1.0f);
  Steps(1);  // the turn of 90° reaches the body at the step
  EXPECT_NEAR(rb.WorldCenterOfMass().x, Where(o).x + 0.5f, 1e-4f);
  EXPECT_NEAR(rb.WorldCenterOfMass().y, Where(o).y, 1e-4f);
}

TEST_F(Bodies, MovingAnObjectByCodeTeleportsItsBody) {
  engine::SceneObject& o = Ball("Ball", {0, 0});
  physics.Gravity({0, 0});
  Body(o).Velocity({1, 0});
  Steps(1);
  o.GetTransform().Position({10, 5, 0});
  Steps(1);
  EXPECT_NEAR(Where(o).x, 10.02f, 1e-4f);
  EXPECT_NEAR(Where(o).y, 5, 1e-4f);
  EXPECT_NEAR(Body(o).Position().x, 10.02f, 1e-4f);
  EXPECT_EQ(Body(o).Velocity(), Vec2(1, 0)) << "a teleport keeps the velocity";
}

TEST_F(Bodies, KinematicBodiesFollowTheirTransformAndIgnoreGravity) {
  engine::SceneObject& o = Ball("Lift", {0, 0});
  Body(o).Type(engine::BodyType::Kinematic);
  Steps(10);
  EXPECT_EQ(Where(o), Vec2(0, 0));
  o.GetTransform().Position({3, 4, 0});
  Steps(1);
  EXPECT_EQ(Body(o).Position(), Vec2(3, 4));
}

TEST_F(Bodies, AMirrorAboutTheVerticalAxisSurvivesSteps) {
  engine::SceneObject& o = Ball("Rabbit", {0, 5});
  o.GetTransform().Rotation(Quat::FromToRotation({-1, 0, 0}, {1, 0, 0}));  // the rightward walk's half turn
  physics.Gravity({0, 0});
  Body(o).AngularVelocity(90);
  Steps(50);  // one second: a quarter turn counter-clockwise, seen on screen

  Vec3 right = o.GetTransform().Right();
  Vec3 up = o.GetTransform().Up();
  EXPECT_NEAR(right.x, 0, 1e-3f);  // mirrored x axis (-1, 0) turned by 90°
  EXPECT_NEAR(right.y, -1, 1e-3f);
  EXPECT_NEAR(up.x, -1, 1e-3f);
  EXPECT_NEAR(up.y, 0, 1e-3f);
  EXPECT_NEAR(Body(o).Angle(), 90, 0.05f);
}

TEST_F(Bodies, ADeactivatedBodyStopsAndResumesWhenReactivated) {
  engine::SceneObject& o = Ball("Ball", {0, 10});
  o.SetActive(false);
  Steps(25);
  EXPECT_EQ(Where(o), Vec2(0, 10));
  o.SetActive(true);
  Steps(25);
  EXPECT_LT(Where(o).y, 9.0f);
}

TEST_F(Bodies, ARestingBodyFallsAsleepAndAForceWakesIt) {
  engine::SceneObject& o = Ball("Ball", {0, 1.0f});
  Box("Ground", {0, 0}, {10, 1});
  Steps(150);
  ASSERT_TRUE(Body(o).IsSleeping());
  Body(o).AddForce({0, 800});
  EXPECT_FALSE(Body(o).IsSleeping());
  Steps(1);
  EXPECT_GT(Body(o).Velocity().y, 10);
}

// The real frame loop steps physics inside its fixed-step loop, once per fixed-step hook.
class StepCounter : public engine::Component {
 public:
  int steps = 0;
  void OnFixedStep() override { ++steps; }
};

TEST(PhysicsFrameLoop, FramesStepBodiesAtTheFixedStep) {
  testing_support::TestApp app;
  engine::SceneObject& o = app.World().Create("Ball");
  o.Add<RigidBody>();
  o.Add<engine::CircleCollider>();
  auto& counter = o.Add<StepCounter>();
  app.Frames(60);
  ASSERT_GE(counter.steps, 48);
  EXPECT_NEAR(o.Get<RigidBody>()->Velocity().y, -9.81f * 0.02f * counter.steps, 1e-3f);
}

}  // namespace
