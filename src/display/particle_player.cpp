/*
 * Starts a group of particle systems and polls once per frame for its end. Play raises _isPlaying,
 * which keeps a second check from starting, and CheckStop lowers it, calls the listeners and
 * optionally destroys the object. PlayEffect wraps this for a cloned template.
 */
#include "display/particle_player.h"

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace velmora {

void ParticlePlayer::Describe(engine::Fields& f) {
  f("particles", &ParticlePlayer::particles);
  f("destroyOnComplete", &ParticlePlayer::destroyOnComplete);
  f.Operation("Play", &ParticlePlayer::Play);
}

void ParticlePlayer::Play() {
  if (_isPlaying) return;
  engine::Log::Info(Object().Name());
  for (const auto& system : particles)
    if (system) system->Play();
  // Raised before the check starts: the check's first step runs at once and may already end the group.
  _isPlaying = true;
  StartTask(CheckStop());
}

engine::Task ParticlePlayer::CheckStop() {
  for (;;) {
    // Looked up afresh each frame. A group with no one-shot system has no decider, so it stays
    // playing and onComplete is not raised.
    const engine::ParticleSystem* decider = nullptr;
    for (const auto& system : particles) {
      if (system && !system->loop) {
        decider = system.Get();
        break;
      }
    }
    if (decider && decider->IsStopped()) {
      // Lowered before the listeners run, so that a listener may play the group again.
      _isPlaying = false;
      onComplete.Invoke();
      // Destroyed after the listeners ran, so they can still use the object.
      if (destroyOnComplete) GetWorld().Destroy(Object());
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

ParticlePlayer* ParticlePlayer::PlayEffect(const std::string& path, engine::Vec3 position) {
  auto effect = engine::Resources::Load<engine::Template>(path);
  if (!effect) return nullptr;
  engine::SceneObject* clone = engine::World::Current().Clone(*effect);
  ParticlePlayer* player = clone ? clone->Get<ParticlePlayer>() : nullptr;
  if (!player) {
    engine::Log::Error(path + ": an effect needs a ParticlePlayer on its root object");
    // Without a player nothing would ever remove the clone, so it goes at once.
    if (clone) engine::World::Current().Destroy(*clone);
    return nullptr;
  }
  // Position and flag are set before Play, because the first check may already finish the group.
  clone->GetTransform().Position(position);
  player->destroyOnComplete = true;
  player->Play();
  return player;
}

}  // namespace velmora
