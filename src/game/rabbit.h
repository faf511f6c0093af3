// Rabbit: the player character of a stage (each stage template carries its own). It keeps its flight status,
// stands up again once it has come to rest, picks up apples, walks off after the finish tape and opens the
// cleared result at the goal. Lives as long as its stage instance.
#pragma once

#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/sprite_renderer.h"
#include "game/rabbit_status_enum.h"

namespace velmora {

class Rabbit : public engine::Component {
 public:
  engine::Ref<engine::RigidBody> rigidbody;
  engine::Ref<engine::Animator> animator;
  /// The visible body, hidden at the goal.
  engine::Ref<engine::SceneObject> root;
  RabbitStatusEnum status = RabbitStatusEnum::Land;
  /// The trajectory preview's dots, in flight order.
  std::vector<engine::Ref<engine::SpriteRenderer>> orbits;

  /// The walk-off toward `direction`; moves only while the rabbit stands, at 2 units a second.
  engine::Task Walk(engine::Vec3 direction);
  void StopWalk();
  /// Called once whenever the rabbit has landed after a flight; an empty life ends the attempt here.
  void Land();

  static void Describe(engine::Fields& f);
  void OnStart() override;
  void OnFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool walk = false;
};

}  // namespace velmora
