#include "game/moving_platform.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/rabbit.h"
#include "game/stage_data.h"

namespace velmora {

void MovingPlatform::Describe(engine::Fields& f) {
  f("travel", &MovingPlatform::travel);
  f("speed", &MovingPlatform::speed);
  f("pause", &MovingPlatform::pause);
}

MovingPlatform* MovingPlatform::Of(const engine::Collider& collider) {
  return collider.Object().GetInParent<MovingPlatform>();
}

void MovingPlatform::OnStart() { _home = GetTransform().Position(); }

engine::Vec2 MovingPlatform::Direction() const {
  const float length = travel.Magnitude();
  if (length < 1e-6f) return {};
  return (_returning ? travel * -1.0f : travel) * (1 / length);
}

void MovingPlatform::TurnBack() {
  _returning = !_returning;
  _wait = 0;
}

void MovingPlatform::Blocked(engine::Vec2 normal) {
  const engine::Vec2 d = Direction();
  // The obstacle pushes back against the way the platform goes; one behind it or beside it does not stop it.
  if (d.x * normal.x + d.y * normal.y < -0.3f) TurnBack();
}

void MovingPlatform::OnFixedStep() {
  const float length = travel.Magnitude();
  if (length < 1e-6f || speed <= 0) return;
  const float step = engine::Time::kFixedStep;
  if (_wait > 0) {
    _wait -= step;
    return;
  }
  const float before = _progress;
  _progress = std::clamp(_progress + (_returning ? -1.0f : 1.0f) * speed * step / length, 0.0f, 1.0f);
  if (_progress == 0 || _progress == 1) {
    _returning = _progress == 1;
    _wait = pause;
  }
  const engine::Vec2 move = travel * (_progress - before);
  const engine::Vec3 delta{move.x, move.y, 0};
  engine::Transform& t = GetTransform();
  t.Position(_home + engine::Vec3{travel.x, travel.y, 0} * _progress);

  // The rabbit rides along only while it stands on this platform; once launched it is on its own.
  Rabbit* rabbit = StageData::RabbitOf(Object());
  if (rabbit && rabbit->StandsOn(*this)) {
    engine::Transform& body = rabbit->rigidbody->GetTransform();
    body.Position(body.Position() + delta);
  }
}

}  // namespace velmora
