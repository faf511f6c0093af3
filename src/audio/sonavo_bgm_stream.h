// SonavoBgmStream: the music stream. It keeps a queue of tracks, starts the first at once and each following
// one scheduled on the audio clock to begin when everything before it has played out, so pieces join end to
// start to the sample; it stops queuing at the first looping track, which repeats until Next() or a new Play.
// The audio manager owns one (SonavoManagerBase::bgmStream); every track played must already have its clip.
#pragma once

#include <span>

#include "audio/sonavo_play_list.h"
#include "audio/sonavo_stream.h"

namespace velmora {

class SonavoBgmStream : public SonavoStream<SonavoBgmStream> {
 public:
  static constexpr const char* kObjectName = "SonavoBgmStream";

  using SonavoStream::CreateStream;
  /// A new stream (as CreateStream()) with the list's tracks queued; nothing plays yet.
  static SonavoBgmStream& CreateStream(const SonavoPlayList& playList);

  /// The tracks not yet started.
  SonavoPlayQueue playQueue;

  /// Keeps only the sounding source, lets it finish its pass, and queues the tracks after it.
  virtual void Play();
  /// Plays `clip` as one looping track.
  void Play(AudioClipPtr clip) override;
  virtual void Play(const SonavoPlayList& playList);
  virtual void Play(SonavoTrackPtr track);
  virtual void Play(std::span<const SonavoTrackPtr> tracks);
  /// Lets the looping piece end its current pass and goes on with the queue, up to the next looping track.
  virtual void Next();
  /// Turns the loop off on every source: each plays to the end of its current pass and stops.
  virtual void BrakeLoop();
  /// Releases finished sources, then stops and destroys all but the first (the one sounding now).
  virtual void StopOtherThanCurrentTrack();

 protected:
  engine::AudioGroup MixGroup() const override { return engine::AudioGroup::Music; }
  /// Starts queued tracks up to and including the first looping one, each after the time left on the others.
  virtual void PlayUpToLoopTrack();
};

}  // namespace velmora
