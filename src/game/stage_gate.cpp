#include "game/stage_gate.h"

#include "audio/sound_effects.h"
#include "display/particle_player.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/rabbit.h"
#include "game/stage_data.h"

namespace velmora {

StageGate* StageGate::Of(const engine::Collider& collider) {
  return collider.Object().GetInParent<StageGate>();
}

void StageGate::Open() {
  if (_open) return;
  _open = true;
  // The rabbit must not stand on what is no longer there: it falls from where it stood.
  if (Rabbit* rabbit = StageData::RabbitOf(Object()); rabbit && rabbit->StandsOn(*this)) rabbit->LoseGround();
  ParticlePlayer::PlayEffect("Effects/GateOpened", GetTransform().Position());
  Object().SetActive(false);
}

void StageKey::Collect() {
  if (_collected) return;
  _collected = true;
  if (engine::SceneObject* parent = Object().Parent()) parent->SetActive(false);
  PlaySoundEffect("Audio/gate");
  for (engine::Ref<StageGate>& gate : gates)
    if (StageGate* g = gate.Get()) g->Open();
}

}  // namespace velmora
