// SpringPad: a pad that throws a landing rabbit back into the air. A contact that would land the rabbit on
// the pad (the landing band of RabbitRigidbody) launches it instead along the pad's own up direction at
// `speed`, costing no life and counting as no launch. Its sides and underside are ordinary walls and roofs.
//
// No soft-locks: each pad fires at most once a flight (a flight ends when the rabbit stands again), so a pad
// under a roof, or two pads facing each other, end with the rabbit standing on a spent pad. Pads fire only
// while the attempt is being played, not on the walk to the burrow.
#pragma once

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Collider;
}

namespace velmora {

class Rabbit;

class SpringPad : public engine::Component {
 public:
  /// World units a second the rabbit leaves the pad with.
  float speed = 12;

  /// The pad a collider belongs to (on its object or an ancestor), if any.
  static SpringPad* Of(const engine::Collider& collider);
  /// The velocity a launch from this pad gives: `speed` along the pad's up direction in the x-y plane.
  engine::Vec2 LaunchVelocity() const;
  /// Whether a landing of `rabbit` on this pad now throws it (the attempt is playing and this pad has not
  /// fired in the rabbit's current flight).
  bool Fires(const Rabbit& rabbit) const;
  /// Throws `rabbit`: marks this pad spent for the flight and sets the rabbit flying. Returns the velocity to
  /// give its body.
  engine::Vec2 Launch(Rabbit& rabbit);

  static void Describe(engine::Fields& f) { f("speed", &SpringPad::speed); }
};

}  // namespace velmora
