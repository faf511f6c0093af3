/*
 * Passes a scene's play list to the shared audio manager once its tracks are initialised, unless
 * its music is already sounding.
 */
#include "audio/music_player.h"

#include <algorithm>

#include "audio/audio_settings.h"
#include "audio/sonavo_manager.h"
#include "engine/assets/fields.h"

namespace velmora {

void MusicPlayer::Describe(engine::Fields& f) {
  Component::Describe(f);
  f("playList", &MusicPlayer::playList);
  f("changeAtOnce", &MusicPlayer::changeAtOnce);
  f("volume", &MusicPlayer::volume);
}

void MusicPlayer::OnStart() { PlayMusic(); }

void MusicPlayer::PlayMusic() {
  if (!playList || !playList->Initialize()) return;
  SonavoManager& manager = SonavoManager::instance();
  SonavoBgmStream& stream = manager.bgmStream();
  // Set before the early return below, so this scene's volume applies even to music that carries
  // on.
  AudioSettings::MusicVolume(volume);  // the player's music switch and a pause scale it
  stream.Release();
  // Clips are compared, not lists, so a different list sharing one clip with the stream's sources
  // also leaves the music alone.
  bool alreadyPlaying =
      std::any_of(stream.audioSources.begin(), stream.audioSources.end(), [&](const auto& ref) {
        const engine::AudioSource* s = ref.Get();
        return s && std::any_of(playList->track.begin(), playList->track.end(),
                                [&](const SonavoTrackPtr& t) { return t->clip() == s->Clip(); });
      });
  if (alreadyPlaying) return;
  if (changeAtOnce) manager.StopBGM();
  manager.PlayBGM(*playList);
}

}  // namespace velmora
