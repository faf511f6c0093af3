/*
 * Works on sources through references that can come back empty, so each walk checks Get() before
 * use. Volume and pitch are kept on the stream and pushed out to the sources; a pitch change also
 * moves the start of queued sources, because it changes how long the earlier ones last.
 */
#include "audio/audio_stream.h"

#include <limits>

#include "engine/assets/fields.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace velmora {

void AudioStream::Describe(engine::Fields& f) {
  Component::Describe(f);
  f("volume", &AudioStream::_volume);
  f("pitch", &AudioStream::_pitch);
}

void AudioStream::Volume(float volume) {
  _volume = volume;
  ApplyVolume();
}

void AudioStream::Pitch(float pitch) {
  _pitch = pitch;
  ApplyPitch();
}

void AudioStream::ApplyVolume() {
  for (auto& ref : audioSources)
    if (engine::AudioSource* s = ref.Get()) s->Volume(_volume);
}

void AudioStream::ApplyPitch() {
  double total = 0;
  for (auto& ref : audioSources) {
    engine::AudioSource* s = ref.Get();
    if (!s) continue;
    // The new pitch must be set before SecondsLeft runs, since that divides by the source's own
    // pitch.
    s->Pitch(_pitch);
    // `total` is the time left on the sources before this one. With 4 s and 6 s of audio left and
    // a pitch of 2, they take 2 s and 3 s, so the second starts at now + 2 and a third at now + 5.
    if (total > 0) s->SetScheduledStartTime(engine::Time::AudioTime() + total);
    total += SecondsLeft(*s);
  }
}

double AudioStream::SecondsLeft(const engine::AudioSource& source) {
  const AudioClipPtr& clip = source.Clip();
  if (!clip || !source.IsPlaying()) return 0;
  if (source.Pitch() <= 0) return std::numeric_limits<double>::infinity();  // held still: it never ends
  // The cast keeps the fraction: 66150 frames at 44100 Hz last 1.5 s, and at position 0.5 with
  // pitch 2 that leaves 0.5 s.
  double length = static_cast<double>(clip->Samples()) / clip->Frequency();
  return (length - source.Time()) / source.Pitch();
}

void AudioStream::DestroySource(engine::AudioSource& source) {
  source.Stop();
  source.GetWorld().Destroy(source.Object());
}

void AudioStream::Stop() {
  while (!audioSources.empty()) {
    if (engine::AudioSource* s = audioSources.front().Get()) DestroySource(*s);
    audioSources.erase(audioSources.begin());
  }
}

void AudioStream::Pause() {
  for (auto& ref : audioSources)
    if (engine::AudioSource* s = ref.Get()) s->Pause();
}

void AudioStream::UnPause() {
  for (auto& ref : audioSources)
    if (engine::AudioSource* s = ref.Get()) s->UnPause();
}

void AudioStream::Release() {
  for (size_t i = 0; i < audioSources.size();) {
    engine::AudioSource* s = audioSources[i].Get();
    if (s && s->IsPlaying()) {
      ++i;
      continue;
    }
    // An empty reference has no object to destroy, but its entry is still erased.
    if (s) s->GetWorld().Destroy(s->Object());
    audioSources.erase(audioSources.begin() + static_cast<std::ptrdiff_t>(i));  // the next one moves into i
  }
}

void AudioStream::OnValidate() {
  ApplyVolume();
  ApplyPitch();
}

engine::AudioSource& AudioStream::CreateAudioSource() {
  engine::SceneObject& child = GetWorld().Create("AudioSource", &Object());
  child.GetTransform().LocalPosition({0, 0, 0});
  engine::AudioSource& source = child.Add<engine::AudioSource>();
  // Only the group is set here; the stream's volume and pitch are left for the caller to apply.
  source.Group(MixGroup());
  return source;
}

}  // namespace velmora
