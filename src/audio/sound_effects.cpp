/*
 * Looks the clip up by path on each call and hands it to the audio manager only when loading
 * succeeds.
 */
#include "audio/sound_effects.h"

#include "audio/sonavo_manager.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"

namespace velmora {

void PlaySoundEffect(const char* path) {
  if (auto clip = engine::Resources::Load<engine::AudioClip>(path))
    SonavoManager::instance().PlaySE(std::move(clip));
}

}  // namespace velmora
