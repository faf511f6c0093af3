/*
 * Configures the source from CreateAudioSource completely before starting it, and records its
 * address in audioSources.
 */
#include "audio/sonavo_se_stream.h"

namespace velmora {

void SonavoSeStream::Play(AudioClipPtr clip) {
  engine::AudioSource& source = CreateAudioSource();
  audioSources.emplace_back(&source);
  source.Loop(false);
  source.Clip(std::move(clip));
  source.Volume(_volume);
  source.Pitch(_pitch);
  source.Play();
}

}  // namespace velmora
