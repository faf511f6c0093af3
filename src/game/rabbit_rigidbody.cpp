#include "game/rabbit_rigidbody.h"

#include <cmath>

#include "audio/sound_effects.h"
#include "display/sound_caption.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/moving_platform.h"
#include "game/rabbit.h"
#include "game/spring_pad.h"

namespace velmora {

void RabbitRigidbody::Describe(engine::Fields& f) {
  f("rig2D", &RabbitRigidbody::rig2D);
  f("col2D", &RabbitRigidbody::col2D);
}

bool RabbitRigidbody::IsLanding(float contactY, float objectY, float b) {
  return contactY <= objectY - kBounce * b;
}

engine::Vec2 RabbitRigidbody::Response(float contactY, float objectY, float b, engine::Vec2 rv) {
  if (IsLanding(contactY, objectY, b)) return {0, 0};                               // the ground: land
  if (contactY >= objectY + kBounce * b) return {-kBounce * rv.x, kBounce * rv.y};  // a ceiling
  return {kBounce * rv.x, -kBounce * rv.y};                                         // a wall
}

void RabbitRigidbody::OnCollisionBegin(const engine::Collision& collision) {
  if (collision.contacts.empty()) return;
  const engine::ContactPoint& c = collision.contacts.front();
  float b = col2D->offset.y + col2D->radius * 0.5f;
  // The contact point is from the moment of the touch, but the step has carried the body on since (a fifth
  // of a unit at a fast fall or launch): measured from where the body stands now, a touch at the side of a
  // falling rabbit reads as a ceiling and one at the side of a rising rabbit as the ground.
  float objectY = GetTransform().Position().y;
  if (collision.otherRigidbody == rig2D.Get() && rig2D)
    objectY += collision.otherBodyPosition.y - rig2D->Position().y;
  engine::Vec2 v = Response(c.point.y, objectY, b, c.relativeVelocity);
  if (Rabbit* rabbit = Object().Get<Rabbit>(); rabbit && collision.collider) {
    engine::Collider& touched = *collision.collider;
    if (IsLanding(c.point.y, objectY, b)) {
      SpringPad* pad = SpringPad::Of(touched);
      if (pad && pad->Fires(*rabbit))
        v = pad->Launch(*rabbit);
      else
        rabbit->Landed(touched);
    } else if (const engine::Collider* ground = rabbit->Ground();
               ground && rabbit->status == RabbitStatusEnum::Land) {
      // A wall or a roof met while riding: the platform turns back rather than push the rabbit into it.
      MovingPlatform* platform = MovingPlatform::Of(*ground);
      if (platform && MovingPlatform::Of(touched) != platform) platform->Blocked(c.normal);
    }
  }
  rig2D->Velocity(v);
  // Heard only for a real impact: the walk to the goal rolls over ground seams with new contacts too.
  if (c.relativeVelocity.Magnitude() > kQuietImpact)
    PlaySoundEffect(v == engine::Vec2{} ? "Audio/land" : "Audio/bounce");
  if (v == engine::Vec2{}) SoundCaption::Tell("caption.land");
  // Lean along the new direction, never upside down; upright when at rest.
  engine::Transform& body = rig2D->GetTransform();
  if (v == engine::Vec2{})
    body.Rotation(engine::Quat::Identity());
  else
    body.Rotation(engine::Quat::FromToRotation({0, 1, 0}, {v.x, std::fabs(v.y), 0}));
}

}  // namespace velmora
