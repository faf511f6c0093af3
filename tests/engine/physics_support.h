// Small physics fixtures shared by the physics tests: a World stepped directly at the fixed step, balls,
// boxes, and a spy that records what the contact hooks deliver.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "support/test_app.h"

namespace physics_testing {

using engine::Vec2;

inline const engine::ComponentRegistry& Registry() { return testing_support::EngineRegistry(); }

/// Records contact hooks. Collisions are copied with their raw pointers: read them while both objects live.
class ContactSpy : public engine::Component {
 public:
  std::vector<engine::Collision> collisions;
  std::vector<std::string> triggers;  // names of the objects entered
  Vec2 velocityBeforeStep;            // of this object's body, as the last fixed step began
  std::function<void(const engine::Collision&)> onCollision;

  void OnFixedStep() override {
    if (auto* rb = Object().Get<engine::RigidBody>()) velocityBeforeStep = rb->Velocity();
  }
  void OnCollisionBegin(const engine::Collision& c) override {
    collisions.push_back(c);
    if (onCollision) onCollision(c);
  }
  void OnTriggerEnter(engine::Collider& other) override { triggers.push_back(other.Object().Name()); }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  engine::World world{Registry()};
  engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();

  /// Fixed steps as the frame loop runs them: fixed-step hooks, the step, then the contact hooks.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) {
      world.RunStarts();
      world.RunFixedStepHooks();
      physics.Step(engine::PhysicsWorld::FixedStep());
      physics.DeliverContacts();
    }
  }

  engine::SceneObject& Ball(std::string name, Vec2 at, float radius = 0.5f) {
    engine::SceneObject& o = world.Create(std::move(name));
    o.GetTransform().Position(at);
    o.Add<engine::RigidBody>();
    auto& c = o.Add<engine::CircleCollider>();
    c.radius = radius;
    c.Refresh();
    return o;
  }

  /// A static box (a collider without a RigidBody).
  engine::SceneObject& Box(std::string name, Vec2 at, Vec2 size, bool trigger = false) {
    engine::SceneObject& o = world.Create(std::move(name));
    o.GetTransform().Position(at);
    auto& c = o.Add<engine::BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    c.Refresh();
    return o;
  }

  static engine::RigidBody& Body(engine::SceneObject& o) { return *o.Get<engine::RigidBody>(); }
  static Vec2 Where(engine::SceneObject& o) { return o.GetTransform().Position().XY(); }
};

}  // namespace physics_testing
