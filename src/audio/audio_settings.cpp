/*
 * Keeps one process-wide record of levels and switches and turns it into two mixer gains. Each
 * setter changes one field and then calls Apply, which works out both gains from the whole record,
 * so setters may come in any order. The getters read the record, not the mixer.
 */
#include "audio/audio_settings.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/statics.h"

namespace velmora {

struct AudioSettings::State {
  float musicVolume = 0.55f;
  float musicLevel = 1;
  float soundLevel = 1;
  bool musicOn = true;
  bool soundOn = true;
  bool ducked = false;
};

AudioSettings::State& AudioSettings::Get() { return engine::Statics<State>(); }

void AudioSettings::Apply() {
  const State& s = Get();
  engine::Mixer& mixer = engine::AudioSystem::Get().GetMixer();
  // The factors multiply: scene volume 0.55, player level 0.5 and ducked give 0.55 × 0.5 × 0.35 =
  // 0.09625. Switching off sends 0 but keeps the stored levels for switching on again.
  mixer.SetGroupGain(engine::AudioGroup::Music,
                     s.musicOn ? s.musicVolume * s.musicLevel * (s.ducked ? kDuckedLevel : 1.0f) : 0.0f);
  mixer.SetGroupGain(engine::AudioGroup::Effects, s.soundOn ? s.soundLevel : 0.0f);
}

void AudioSettings::MusicVolume(float volume) {
  // Not clamped, unlike the player's levels: the value goes into the gain product as given.
  Get().musicVolume = volume;
  Apply();
}
void AudioSettings::MusicLevel(float level) {
  Get().musicLevel = std::clamp(level, 0.0f, 1.0f);
  Apply();
}
float AudioSettings::MusicLevel() { return Get().musicLevel; }
void AudioSettings::MusicOn(bool on) {
  Get().musicOn = on;
  Apply();
}
bool AudioSettings::MusicOn() { return Get().musicOn; }
void AudioSettings::SoundLevel(float level) {
  Get().soundLevel = std::clamp(level, 0.0f, 1.0f);
  Apply();
}
float AudioSettings::SoundLevel() { return Get().soundLevel; }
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
