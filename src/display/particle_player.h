// ParticlePlayer: plays a group of particle effects together and tells its listeners once when the group has
// finished. The first one-shot system of the group decides when that is; looping systems are never waited
// for. Effects in assets/Effects carry one on their root, so game code plays a whole effect with one call:
//
//   ParticlePlayer::PlayEffect("Effects/AppleEaten", apple.GetTransform().Position());
#pragma once

#include <string>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/task.h"
#include "engine/widgets/listeners.h"

namespace velmora {

class ParticlePlayer : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> particles;
  /// Called once each time the group finishes.
  engine::Listeners<> onComplete;
  /// Destroys the player's object once the group has finished (effects cloned to play once).
  bool destroyOnComplete = false;

  bool IsPlaying() const { return _isPlaying; }

  /// Starts every system of the group and the completion check; does nothing while the group plays.
  void Play();
  /// Clones the effect template at `path` as a top-level object at `position`, plays it, and lets it destroy
  /// itself when it has finished. Null (with one error line) when there is no such effect.
  static ParticlePlayer* PlayEffect(const std::string& path, engine::Vec3 position);

  static void Describe(engine::Fields& f);

 protected:
  void IsPlaying(bool value) { _isPlaying = value; }
  /// Runs once per frame from Play until the deciding system has stopped.
  virtual engine::Task CheckStop();

 private:
  bool _isPlaying = false;
};

}  // namespace velmora
