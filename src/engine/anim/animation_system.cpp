#include "engine/anim/animation_system.h"

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/core/statics.h"

namespace engine {

AnimationSystem::Lists& AnimationSystem::Get() { return Statics<Lists>(); }

void AnimationSystem::Add(Animator& animator) { Get().animators.emplace_back(animator); }

void AnimationSystem::Add(ParticleSystem& system) { Get().particles.emplace_back(system); }

namespace {

// Advances the members present when the pass began; event handlers may create (append) or destroy (empty)
// entries meanwhile, so the list is indexed afresh each time and compacted afterwards.
template <class T, class Delta>
void AdvanceAll(std::vector<Ref<T>>& list, Delta delta) {
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i)
    if (T* t = list[i].Get(); t && t->IsActiveAndEnabled()) t->Advance(delta(*t));
  std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

}  // namespace

void AnimationSystem::Advance(float deltaTime, float unscaledDeltaTime) {
  Lists& lists = Get();
  AdvanceAll(lists.animators,
             [&](const Animator& a) { return a.unscaledTime ? unscaledDeltaTime : deltaTime; });
  AdvanceAll(lists.particles, [&](const ParticleSystem&) { return deltaTime; });
}

}  // namespace engine
