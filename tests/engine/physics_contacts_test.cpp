// Contacts: what OnCollisionBegin and OnTriggerEnter deliver, to whom, and once per touch.
#include "engine/core/scene_object.h"
#include "physics_support.h"

namespace {

using engine::Collision;
using engine::Vec2;
using physics_testing::ContactSpy;
using physics_testing::PhysicsFixture;

// Moves balls into boxes and triggers by fixed steps and checks what the spies on both sides
// recorded. Each step runs the fixed-step hooks, then the physics, then the contact hooks, so a
// handler acts after the solver has finished and its changes show from the next step on. Landing
// sets up the common case: a ball of radius 0.5 at height 3 above a ground whose top is at 0.5, a
// fall of 2 m that takes about 0.64 s, or 32 steps. Gate and Impact run one scene with several
// parameters, without gravity, so that positions and speeds are known exactly.
class Landing : public PhysicsFixture {
 protected:
  Landing()
      : ball(Ball("Ball", {0, 3})),
        ground(Box("Ground", {0, 0}, {10, 1})),
        ballSpy(ball.Add<ContactSpy>()),
        groundSpy(ground.Add<ContactSpy>()) {}

  // The two objects stay declared before the spies: members are initialised in declaration order,
  // and each spy is added to its object.
  engine::SceneObject& ball;
  engine::SceneObject& ground;
  ContactSpy& ballSpy;
  ContactSpy& groundSpy;
};

TEST_F(Landing, AFallingCircleReportsOneCollisionSeenFromEachSide) {
  Vec2 before, centre;
  // Copied inside the handler because the next fixed step overwrites velocityBeforeStep and the
  // ball moves on.
  ballSpy.onCollision = [&](const Collision&) {
    before = ballSpy.velocityBeforeStep;
    centre = Where(ball);
  };
  Steps(60);
  ASSERT_EQ(ballSpy.collisions.size(), 1u);
  ASSERT_EQ(groundSpy.collisions.size(), 1u);
  // Guards the bounds below: a 2 m fall reaches about 6.3 m/s, so a weaker value would mean the
  // speed was taken at the wrong moment.
  ASSERT_LT(before.y, -5.0f);

  const Collision& mine = ballSpy.collisions[0];
  // Seen from the ball, collider is the one that was hit and otherCollider is its own.
  EXPECT_EQ(mine.collider, ground.Get<engine::Collider>());
  EXPECT_EQ(mine.otherCollider, ball.Get<engine::Collider>());
  // The ground is a collider without a RigidBody, so there is no body to report.
  EXPECT_EQ(mine.rigidbody, nullptr);
  EXPECT_EQ(mine.otherRigidbody, &Body(ball));
  ASSERT_GE(mine.contactCount, 1);
  const engine::ContactPoint& c = mine.GetContact(0);
  EXPECT_LT(c.point.y, centre.y - 0.4f);
  // The ground is 1 high and centred on 0, which puts its top at 0.5.
  EXPECT_NEAR(c.point.y, 0.5f, 0.05f);
  EXPECT_NEAR(c.normal.x, 0, 1e-5f);
  // The normal points towards the side that receives the report: up for the ball, and down for the
  // ground further on.
  EXPECT_NEAR(c.normal.y, 1, 1e-5f);
  // The velocity at the touch, before the solver stops the ball: the one the step began with, or with that
  // step's gravity added when the touch is found by the continuous pass after it.
  EXPECT_GE(c.relativeVelocity.y, -before.y - 1e-4f);
  // One step of gravity adds 9.81 · 0.02, about 0.196 m/s.
  EXPECT_LE(c.relativeVelocity.y, -before.y + 9.81f * 0.02f + 1e-4f);

  const Collision& theirs = groundSpy.collisions[0];
  EXPECT_EQ(theirs.collider, ball.Get<engine::Collider>());
  EXPECT_EQ(theirs.rigidbody, &Body(ball));
  EXPECT_NEAR(theirs.GetContact(0).normal.y, -1, 1e-5f);
  EXPECT_FLOAT_EQ(theirs.GetContact(0).relativeVelocity.y, -c.relativeVelocity.y);
}

// Without gravity the incoming velocity is known exactly: the contact reports it reversed, before the solver.
class Impact : public PhysicsFixture, public ::testing::WithParamInterface<Vec2> {};

// The gap is 2 m. The slowest case falls at 2 m/s and needs 50 of the 60 steps, drifting 5 m
// sideways meanwhile, which the 20 m wide ground still covers.
TEST_P(Impact, RelativeVelocityIsTheIncomingVelocityReversed) {
  physics.Gravity({0, 0});
  engine::SceneObject& ball = Ball("Ball", {0, 3});
  engine::SceneObject& ground = Box("Ground", {0, 0}, {20, 1});
  auto& spy = ball.Add<ContactSpy>();
  ground.Add<ContactSpy>();
  const Vec2 incoming = GetParam();
  Body(ball).Velocity(incoming);
  Steps(60);
  ASSERT_EQ(spy.collisions.size(), 1u);
  const engine::ContactPoint& c = spy.collisions[0].GetContact(0);
  EXPECT_NEAR(c.relativeVelocity.x, -incoming.x, 1e-4f);
  EXPECT_NEAR(c.relativeVelocity.y, -incoming.y, 1e-4f);
  // The collision as a whole must carry the same velocity as its first contact point.
  EXPECT_NEAR(spy.collisions[0].relativeVelocity.x, -incoming.x, 1e-4f);
  EXPECT_NEAR(spy.collisions[0].relativeVelocity.y, -incoming.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Velocities, Impact,
                         ::testing::Values(Vec2{0, -6}, Vec2{3, -6}, Vec2{-5, -2}, Vec2{0, -40}));

TEST_F(Landing, RestingContactReportsNothingMore) {
  Steps(60);
  ASSERT_EQ(ballSpy.collisions.size(), 1u);
  Steps(200);
  EXPECT_EQ(ballSpy.collisions.size(), 1u);
  EXPECT_EQ(groundSpy.collisions.size(), 1u);
  // Ground top 0.5 plus radius 0.5.
  EXPECT_NEAR(Where(ball).y, 1.0f, 0.02f);
}

TEST_F(Landing, AVelocitySetInTheHandlerTakesEffect) {
  ballSpy.onCollision = [&](const Collision&) { Body(ball).Velocity({0, 5}); };
  // Stops at the step that delivers the touch, before another step of gravity can change the
  // velocity the handler set. The limit of 60 ends the loop if no touch comes.
  for (int i = 0; i < 60 && ballSpy.collisions.empty(); ++i) Steps(1);
  ASSERT_EQ(ballSpy.collisions.size(), 1u);
  EXPECT_EQ(Body(ball).Velocity(), Vec2(0, 5));
  const float atTouch = Where(ball).y;
  Steps(5);
  // Velocity is updated before position, so step k moves the ball by 0.02 · (5 − 9.81 · 0.02 · k).
  // Over five steps the k add up to 15, which gives 0.5 − 0.059, about 0.441 m.
  EXPECT_NEAR(Where(ball).y - atTouch, 5 * 0.02f * 5 - 9.81f * 0.02f * 0.02f * 15, 1e-3f)
      << "the ball leaves the ground at the speed the handler set";
}

TEST_F(Landing, AHandlerThatDestroysTheOtherObjectSilencesItsSide) {
  // A local counter, because one of the objects and its spy no longer exist after the run and
  // their lists cannot be read.
  int heard = 0;
  ballSpy.onCollision = [&](const Collision&) {
    ++heard;
    world.DestroyNow(ground);
  };
  groundSpy.onCollision = [&](const Collision&) {
    ++heard;
    world.DestroyNow(ball);
  };
  Steps(60);
  EXPECT_EQ(heard, 1) << "whichever side hears first destroys the other, which then hears nothing";
}

TEST_F(Landing, AHandlerThatDeactivatesItsOwnObjectIsSafe) {
  ballSpy.onCollision = [&](const Collision&) { ball.SetActive(false); };
  Steps(60);
  EXPECT_EQ(ballSpy.collisions.size(), 1u);
  const Vec2 stopped = Where(ball);
  Steps(10);
  // Compared exactly: an inactive body must not move at all, not even by one step of gravity.
  EXPECT_EQ(Where(ball), stopped);
}

// A ball crossing a trigger gate without gravity; the gate may be deactivated beforehand.
struct GateCase {
  bool gateActive;
  // Expected on each of the two sides, not as a sum of both.
  size_t expectedEntries;
};
class Gate : public PhysicsFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P(Gate, PassingThroughATriggerEntersItOnceOnBothSides) {
  physics.Gravity({0, 0});
  engine::SceneObject& ball = Ball("Ball", {-3, 0}, 0.25f);
  // The gate spans x from −0.5 to 0.5. The ball, of radius 0.25, moves 0.1 m per step from −3, so
  // it stays inside for many steps, yet only the entry may be reported.
  engine::SceneObject& gate = Box("Gate", {0, 0}, {1, 1}, /*trigger=*/true);
  auto& ballSpy = ball.Add<ContactSpy>();
  auto& gateSpy = gate.Add<ContactSpy>();
  gate.SetActive(GetParam().gateActive);
  Body(ball).Velocity({5, 0});
  Steps(100);  // two seconds: in, through and out

  EXPECT_EQ(ballSpy.triggers.size(), GetParam().expectedEntries);
  EXPECT_EQ(gateSpy.triggers.size(), GetParam().expectedEntries);
  if (GetParam().expectedEntries > 0) {
    EXPECT_EQ(ballSpy.triggers, std::vector<std::string>{"Gate"});
    EXPECT_EQ(gateSpy.triggers, std::vector<std::string>{"Ball"});
  }
  EXPECT_TRUE(ballSpy.collisions.empty());
  // 100 steps of 0.1 m from −3 end at 7, which holds only if the gate never slowed the ball.
  EXPECT_NEAR(Where(ball).x, 7, 1e-3f) << "a trigger does not push back";
}

INSTANTIATE_TEST_SUITE_P(Triggers, Gate, ::testing::Values(GateCase{true, 1}, GateCase{false, 0}));

TEST_F(PhysicsFixture, AReactivatedTriggerFiresAgainForWhatIsInside) {
  physics.Gravity({0, 0});
  engine::SceneObject& ball = Ball("Ball", {0, 0}, 0.25f);
  engine::SceneObject& gate = Box("Gate", {0, 0}, {2, 2}, true);
  auto& ballSpy = ball.Add<ContactSpy>();
  // The ball starts inside the gate and never moves; an overlap from the beginning counts as an
  // entry.
  Steps(2);
  ASSERT_EQ(ballSpy.triggers.size(), 1u);
  gate.SetActive(false);
  // Steps run while the gate is off, so that the overlap is gone before it returns. With the ball
  // at rest, the second entry can only come from the reactivation.
  Steps(2);
  gate.SetActive(true);
  Steps(2);
  EXPECT_EQ(ballSpy.triggers.size(), 2u);
}

TEST_F(PhysicsFixture, CollisionsReachTheBodysObjectFromAChildCollider) {
  engine::SceneObject& rabbit = world.Create("Rabbit");
  rabbit.GetTransform().Position({0, 3});
  rabbit.Add<engine::RigidBody>();
  auto& spy = rabbit.Add<ContactSpy>();
  // The child has a collider but no RigidBody, so its circle belongs to the parent's body, and the
  // spy sits on the parent.
  engine::SceneObject& feet = world.Create("Feet", &rabbit);
  feet.GetTransform().LocalPosition({0, -0.5f, 0});
  feet.Add<engine::CircleCollider>().radius = 0.25f;
  feet.Get<engine::CircleCollider>()->Refresh();
  Box("Ground", {0, 0}, {10, 1});
  Steps(60);
  ASSERT_EQ(spy.collisions.size(), 1u);
  EXPECT_EQ(spy.collisions[0].otherCollider, feet.Get<engine::Collider>());
  // Ground top 0.5, circle radius 0.25, and the body 0.5 above its child: it rests at 1.25.
  EXPECT_NEAR(Where(rabbit).y, 0.5f + 0.25f + 0.5f, 0.02f) << "the child's circle carries the body";
}

}  // namespace

namespace {

// Two copies of a stage in one place: a ball on another layer falls through the ground and the trigger of
// the first as if they were not there, and lands on ground of its own layer.
TEST_F(PhysicsFixture, CollidersMeetOnlyOnTheirOwnLayer) {
  engine::SceneObject& ground = Box("Ground", {0, 0}, {10, 1});
  // Spans heights 1.25 to 1.75, right in the path of the ball falling from 3.
  Box("Sensor", {0, 1.5f}, {10, 0.5f}, true);
  engine::SceneObject& below = Box("Below", {0, -4}, {10, 1});
  below.Get<engine::Collider>()->layer = 1;
  // The layer is set after Box has already built the collider, so it is refreshed again, as after
  // any other change to its fields here.
  below.Get<engine::Collider>()->Refresh();
  engine::SceneObject& ball = Ball("Ball", {0, 3});
  ball.Get<engine::Collider>()->layer = 1;
  ball.Get<engine::Collider>()->Refresh();
  auto& spy = ball.Add<ContactSpy>();
  auto& groundSpy = ground.Add<ContactSpy>();
  Steps(150);
  EXPECT_TRUE(spy.triggers.empty()) << "another layer's trigger is not entered";
  EXPECT_TRUE(groundSpy.collisions.empty()) << "another layer's ground is not touched";
  ASSERT_FALSE(spy.collisions.empty());
  EXPECT_EQ(&spy.collisions.front().collider->Object(), &below) << "its own layer's ground stops it";
  // The lower ground's top is at −3.5, and the radius of 0.5 puts the resting ball at −3.
  EXPECT_NEAR(Where(ball).y, -3, 0.05f);
}

}  // namespace
