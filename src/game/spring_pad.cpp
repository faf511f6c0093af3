#include "game/spring_pad.h"

#include "audio/sound_effects.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/game_scene_manager.h"
#include "game/rabbit.h"

namespace velmora {

SpringPad* SpringPad::Of(const engine::Collider& collider) {
  return collider.Object().GetInParent<SpringPad>();
}

engine::Vec2 SpringPad::LaunchVelocity() const {
  const engine::Vec3 up = GetTransform().Up();
  engine::Vec2 direction{up.x, up.y};
  const float length = direction.Magnitude();
  // A pad turned to face the screen has no direction in the plane: straight up is what an author meant.
  if (length < 1e-4f) return {0, speed};
  return direction * (speed / length);
}

bool SpringPad::Fires(const Rabbit& rabbit) const {
  // A demonstration plays on while the attempt it was asked from has ended.
  const GameSceneManager* manager = GameSceneManager::Instance();
  if (!rabbit.demonstration && (!manager || manager->status != StatusEnum::Playing)) return false;
  return !rabbit.SpringFired(*this);
}

engine::Vec2 SpringPad::Launch(Rabbit& rabbit) {
  const engine::Vec2 v = LaunchVelocity();
  rabbit.ThrownBySpring(*this, v);
  PlaySoundEffect("Audio/spring");
  return v;
}

}  // namespace velmora
