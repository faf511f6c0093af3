// AudioStream: the base of the audio library's streams. A stream is a component that starts each sound on a
// fresh AudioSource on a child object, keeps those sources (oldest first) with a stream-wide volume and
// pitch, and releases the ones that have finished every frame. The sources live and die with the stream's
// object.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace velmora {

using AudioClipPtr = std::shared_ptr<const engine::AudioClip>;

class AudioStream : public engine::Component {
 public:
  static void Describe(engine::Fields& f);

  /// The sources this stream has started and not yet released, oldest first.
  std::vector<engine::Ref<engine::AudioSource>> audioSources;

  /// Stream volume, 0..1 (not clamped); applies to current and later sources.
  float Volume() const { return _volume; }
  void Volume(float volume);
  /// Stream pitch, 0..3 (not clamped); queued sources are moved so they still follow one another.
  float Pitch() const { return _pitch; }
  void Pitch(float pitch);

  virtual void ApplyVolume();
  virtual void ApplyPitch();
  virtual void Play(AudioClipPtr clip) = 0;
  /// Stops and destroys every source, first to last.
  virtual void Stop();
  virtual void Pause();
  virtual void UnPause();
  /// Destroys the sources that are no longer playing; the others keep their order.
  virtual void Release();

  void OnFrame() override { Release(); }
  /// Called after authored values change (authoring tools, tests): re-applies volume, then pitch.
  virtual void OnValidate();

 protected:
  /// A new AudioSource on a new child object at the stream's origin, in the stream's mixer group. The caller
  /// adds it to audioSources.
  virtual engine::AudioSource& CreateAudioSource();
  /// The mixer group the stream's sources play in: the player's level for that kind of sound is its gain.
  virtual engine::AudioGroup MixGroup() const { return engine::AudioGroup::None; }
  /// Seconds until `source` has played out its current pass at its pitch (0 when it is not playing).
  static double SecondsLeft(const engine::AudioSource& source);
  /// Stops `source` and destroys its object (at the end of the frame).
  static void DestroySource(engine::AudioSource& source);

  float _volume = 1;
  float _pitch = 1;
};

}  // namespace velmora
