/*
 * Keeps the player's audio choices in one shared State. Each setter stores its value and then
 * calls Apply, which recomputes both stream volumes from the whole State, so setters can be called
 * in any order.
 */
#include "audio/audio_settings.h"

#include "audio/sonavo_manager.h"
#include "engine/core/statics.h"

namespace velmora {

struct AudioSettings::State {
  float musicVolume = 0.55f;
  bool musicOn = true;
  bool soundOn = true;
  bool ducked = false;
};

AudioSettings::State& AudioSettings::Get() { return engine::Statics<State>(); }

void AudioSettings::Apply() {
  const State& s = Get();
  SonavoManager& manager = SonavoManager::instance();
  // A level of 0.55 gives 0.55 * 0.35 = 0.1925 while ducked. Switching music off only sets the
  // volume to 0; it stops nothing.
  manager.bgmStream().Volume(s.musicOn ? s.musicVolume * (s.ducked ? kDuckedLevel : 1.0f) : 0.0f);
  // Effects already playing finish at the level they started with; a switched-off sound starts silent.
  manager.seStream().Volume(s.soundOn ? 1.0f : 0.0f);
}

void AudioSettings::MusicVolume(float volume) {
  Get().musicVolume = volume;
  Apply();
}
void AudioSettings::MusicOn(bool on) {
  Get().musicOn = on;
  Apply();
}
bool AudioSettings::MusicOn() { return Get().musicOn; }
void AudioSettings::SoundOn(bool on) {
  Get().soundOn = on;
  Apply();
}
bool AudioSettings::SoundOn() { return Get().soundOn; }
void AudioSettings::Ducked(bool ducked) {
  Get().ducked = ducked;
  Apply();
}
bool AudioSettings::Ducked() { return Get().ducked; }

}  // namespace velmora
