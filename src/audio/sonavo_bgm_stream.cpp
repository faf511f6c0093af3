/*
 * Turns a queue of tracks into sources timed on the audio clock. The Play overloads that take
 * music replace playQueue and end in the plain Play, which cuts the stream to its first source,
 * ends that source's loop and starts queued tracks behind it. Cutting comes first because each
 * start delay counts the sources still listed. Next skips the cut, so sources already scheduled
 * stay.
 */
#include "audio/sonavo_bgm_stream.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace velmora {

SonavoBgmStream& SonavoBgmStream::CreateStream(const SonavoPlayList& playList) {
  SonavoBgmStream& stream = CreateStream();
  stream.playQueue = playList.GetPlayQueue();
  return stream;
}

void SonavoBgmStream::Play() {
  StopOtherThanCurrentTrack();
  BrakeLoop();
  PlayUpToLoopTrack();
}

void SonavoBgmStream::Play(AudioClipPtr clip) {
  playQueue = {SonavoTrack::CreateTrack(std::move(clip), true)};
  Play();
}

void SonavoBgmStream::Play(const SonavoPlayList& playList) {
  playQueue = playList.GetPlayQueue();
  Play();
}

void SonavoBgmStream::Play(SonavoTrackPtr track) {
  playQueue = {std::move(track)};
  Play();
}

void SonavoBgmStream::Play(std::span<const SonavoTrackPtr> tracks) {
  playQueue = SonavoPlayQueue(tracks.begin(), tracks.end());
  Play();
}

void SonavoBgmStream::Next() {
  BrakeLoop();
  PlayUpToLoopTrack();
}

void SonavoBgmStream::BrakeLoop() {
  for (auto& ref : audioSources)
    if (engine::AudioSource* s = ref.Get()) s->Loop(false);
}

void SonavoBgmStream::StopOtherThanCurrentTrack() {
  // Finished sources must go first; otherwise index 0 could be one of them and the sounding source
  // would be destroyed.
  Release();
  while (audioSources.size() > 1) {
    if (engine::AudioSource* s = audioSources[1].Get()) DestroySource(*s);
    audioSources.erase(audioSources.begin() + 1);
  }
}

void SonavoBgmStream::PlayUpToLoopTrack() {
  while (!playQueue.empty()) {
    SonavoTrackPtr track = std::move(playQueue.front());
    playQueue.pop_front();
    if (!track || !track->IsInitialized()) {
      // Skipped rather than played silent, so what follows still joins the music before it.
      engine::Log::Error("audio: the track \"" + (track ? track->Name() : std::string("(none)")) +
                         "\" has no clip yet (initialise its play list before playing it); skipped");
      // A skipped looping track still ends the run, so the tracks behind it keep waiting for
      // Next().
      if (track && track->loop) return;
      continue;
    }
    // Summed again for each track, since the one just started now counts too: 3 s left plus a new
    // 10 s track puts the next start 13 s away at pitch 1.
    double delay = 0;
    for (auto& ref : audioSources)
      if (engine::AudioSource* s = ref.Get()) delay += SecondsLeft(*s);

    engine::AudioSource& source = CreateAudioSource();
    audioSources.emplace_back(&source);
    source.Loop(track->loop);
    source.Clip(track->clip());
    source.Volume(_volume);
    source.Pitch(_pitch);
    source.PlayScheduled(engine::Time::AudioTime() + delay);
    if (track->loop) return;  // the rest waits for Next()
  }
}

}  // namespace velmora
