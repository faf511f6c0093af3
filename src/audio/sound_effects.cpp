/*
 * Loads a clip by path and hands it to the shared manager, which is left alone when loading gives
 * null; the stage function only forwards to the audio system.
 */
#include "audio/sound_effects.h"

#include "audio/sonavo_manager.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"

namespace velmora {

void PlaySoundEffect(const char* path) {
  if (auto clip = engine::Resources::Load<engine::AudioClip>(path))
    SonavoManager::instance().PlaySE(std::move(clip));
}

void NewSoundEffectStage() { engine::AudioSystem::Get().ForgetVoiceShortage(); }

}  // namespace velmora
