// AudioSource: a component that plays one clip at a time through the mixer: now, or at a time on the audio
// clock (Time::AudioTime()), which is how pieces are joined end to start. It owns one mixer voice from its
// first play until it is destroyed. A source waiting for its scheduled start, and a paused one, count as
// playing.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  static void Describe(Fields& f);
  ~AudioSource() override;

  const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
  /// Takes effect at the next Play.
  void Clip(std::shared_ptr<const AudioClip> clip) { _clip = std::move(clip); }
  bool Loop() const { return _loop; }
  /// Turning the loop off lets the current pass play to its end.
  void Loop(bool loop);
  float Volume() const { return _volume; }
  void Volume(float volume);
  /// Playback speed, 1 = as recorded (also raises the tone); 0 holds the sound still.
  float Pitch() const { return _pitch; }
  void Pitch(float pitch);
  /// The mixer group the source plays in (its gain is the player's level for music or effects).
  AudioGroup Group() const { return _group; }
  void Group(AudioGroup group);

  /// Starts the clip from its beginning now.
  void Play();
  /// Starts the clip from its beginning at `time` seconds on the audio clock (at once if that has passed).
  void PlayScheduled(double time);
  /// Moves the start of a source that is still waiting for it; a source already sounding is not affected.
  void SetScheduledStartTime(double time);
  void Stop();
  void Pause();
  void UnPause();
  bool IsPlaying() const;

  /// Play position in seconds of the clip (0 before the start and when stopped).
  double Time() const;
  /// Play position in sample frames of the clip.
  int TimeSamples() const;

  void OnDestroy() override;

 private:
  bool HasVoice() const { return _voice >= 0; }
  void StartAt(int64_t frame);
  void ReleaseVoice();

  std::shared_ptr<const AudioClip> _clip;
  bool _loop = false;
  float _volume = 1;
  float _pitch = 1;
  AudioGroup _group = AudioGroup::None;
  int _voice = -1;  // the mixer voice, made at the first play
};

}  // namespace engine
