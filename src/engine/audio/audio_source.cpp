/*
 * Keeps a sound's settings and forwards playback to one mixer voice. Setters store the value and
 * pass it on if a voice exists; otherwise StartAt hands it over at the next play. Play and
 * PlayScheduled both end in StartAt, which takes the voice on first use, and ReleaseVoice gives it
 * back.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/assets/fields.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"

namespace engine {

namespace {
Mixer& TheMixer() { return AudioSystem::Get().GetMixer(); }
// Far enough never to come, small enough that frame arithmetic cannot overflow.
constexpr double kNeverFrame = 1e15;
int64_t ToFrame(double seconds) {
  double frame = seconds * AudioSystem::kOutputRate;
  if (!(frame < kNeverFrame))
    frame = kNeverFrame;  // also catches NaN and +inf (a source at pitch 0 never ends)
  return std::llround(frame);
}
}  // namespace

VELMORA_ENUM_NAMES(AudioGroup, {AudioGroup::None, "None"}, {AudioGroup::Music, "Music"},
                   {AudioGroup::Effects, "Effects"})

void AudioSource::Describe(Fields& f) {
  Component::Describe(f);
  f("clip", &AudioSource::_clip);
  f("loop", &AudioSource::_loop);
  f("volume", &AudioSource::_volume);
  f("pitch", &AudioSource::_pitch);
  f("group", &AudioSource::_group);
}

void AudioSource::Group(AudioGroup group) {
  _group = group;
  if (HasVoice()) TheMixer().SetGroup(_voice, group);
}

AudioSource::~AudioSource() { ReleaseVoice(); }

void AudioSource::OnDestroy() { ReleaseVoice(); }

void AudioSource::ReleaseVoice() {
  // Both OnDestroy and the destructor come here; resetting _voice makes the second call do
  // nothing, so a voice is not freed twice. The audio system closes with the World, so without one
  // the mixer is not reached.
  if (!HasVoice() || !World::HasCurrent()) return;
  TheMixer().DestroyVoice(_voice);
  _voice = -1;
}

void AudioSource::Loop(bool loop) {
  _loop = loop;
  if (HasVoice()) TheMixer().SetLoop(_voice, loop);
}

void AudioSource::Volume(float volume) {
  _volume = volume;
  if (HasVoice()) TheMixer().SetVolume(_voice, volume);
}

void AudioSource::Pitch(float pitch) {
  _pitch = pitch;
  // The mixer treats a negative pitch as 0, while _pitch keeps the value given.
  if (HasVoice()) TheMixer().SetPitch(_voice, pitch);
}

void AudioSource::Play() { StartAt(TheMixer().ClockFrame()); }

void AudioSource::PlayScheduled(double time) { StartAt(ToFrame(time)); }

void AudioSource::StartAt(int64_t frame) {
  if (!_clip) {
    Log::Error("AudioSource on \"" + Object().Name() + "\": Play without a clip");
    return;
  }
  Mixer& mixer = TheMixer();
  if (!HasVoice()) _voice = mixer.CreateVoice();
  if (!HasVoice()) {
    // _voice is still -1 here, so a later play tries again for a voice.
    if (AudioSystem::Get().FirstVoiceShortage())
      Log::Error("audio: " + std::to_string(Mixer::kMaxVoices) + " sounds are already playing; \"" +
                 _clip->Name() + "\" was not played (nor are the sounds refused after it reported)");
    return;
  }
  // Start does not carry the group, so it is sent first and is in place before the first frame is
  // mixed.
  mixer.SetGroup(_voice, _group);
  mixer.Start(_voice, _clip, frame, _volume, _pitch, _loop);
}

void AudioSource::SetScheduledStartTime(double time) {
  if (HasVoice()) TheMixer().Reschedule(_voice, ToFrame(time));
}

void AudioSource::Stop() {
  if (HasVoice()) TheMixer().Stop(_voice);
}

void AudioSource::Pause() {
  if (HasVoice()) TheMixer().Pause(_voice);
}

void AudioSource::UnPause() {
  if (HasVoice()) TheMixer().UnPause(_voice);
}

bool AudioSource::IsPlaying() const { return HasVoice() && TheMixer().IsPlaying(_voice); }

double AudioSource::Time() const {
  if (!HasVoice() || !_clip) return 0;
  // Position counts the clip's own frames, not output frames: 22050 in a 44100 Hz clip is 0.5 s. A
  // finished one-shot reads as its full length.
  return TheMixer().Position(_voice) / _clip->Frequency();
}

int AudioSource::TimeSamples() const {
  // A hair of slack, so a position that rounding left just short of a whole frame reads as that frame.
  return HasVoice() ? static_cast<int>(TheMixer().Position(_voice) + 1e-7) : 0;
}

}  // namespace engine
