// MusicPlayer: a scene's music. Put one in a scene with an authored play list and the theme starts when the
// scene starts, through the audio manager (so it keeps playing across the scene change if the next scene asks
// for the same list):
//
//   { "type": "MusicPlayer", "playList": "Audio/Theme" }
#pragma once

#include <memory>

#include "audio/sonavo_play_list.h"
#include "engine/core/component.h"

namespace velmora {

class MusicPlayer : public engine::Component {
 public:
  static void Describe(engine::Fields& f);

  std::shared_ptr<const SonavoPlayList> playList;
  /// Other music stops at once; otherwise it ends its current pass first and this list follows it.
  bool changeAtOnce = true;
  /// The music stream's volume while this player's scene runs: music sits under the sound effects.
  float volume = 0.55f;

  void OnStart() override;
  /// Starts the list unless the manager's music stream is already playing one of its tracks.
  void PlayMusic();
};

}  // namespace velmora
