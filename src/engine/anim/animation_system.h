// AnimationSystem: step 5 of the frame. It advances every active Animator and ParticleSystem of the current
// World by the frame time, in creation order, after the NextFrame tasks and before the late hooks, so that
// late hooks and drawing see this frame's poses. Animation events fire inside this pass. The list of live
// animators and systems is World-owned state (Statics); components join it when created.
#pragma once

#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Animator;
class ParticleSystem;

class AnimationSystem {
 public:
  /// Advances all active animators, then all active particle systems, by `deltaTime` seconds (scaled by the
  /// time scale); animators that run on unscaled time (popups over a paused game) take `unscaledDeltaTime`.
  static void Advance(float deltaTime, float unscaledDeltaTime);
  static void Advance(float deltaTime) { Advance(deltaTime, deltaTime); }

  static void Add(Animator& animator);
  static void Add(ParticleSystem& system);

 private:
  struct Lists {
    std::vector<Ref<Animator>> animators;
    std::vector<Ref<ParticleSystem>> particles;
  };
  static Lists& Get();
};

}  // namespace engine
