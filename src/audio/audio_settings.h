// AudioSettings: the player's music and sound-effect switches and the quieter music under a pause, applied to
// the audio manager's two streams at once. Scenes give the music's own level (MusicPlayer); the switches and
// the pause scale it. Process-wide state in engine::Statics, so a fresh World starts with everything on.
#pragma once

namespace velmora {

class AudioSettings {
 public:
  AudioSettings() = delete;

  /// The music's level before the switches (a scene's authored music volume).
  static void MusicVolume(float volume);
  static void MusicOn(bool on);
  static bool MusicOn();
  static void SoundOn(bool on);
  static bool SoundOn();
  /// While ducked (a pause popup is up) the music plays at kDuckedLevel of its level.
  static void Ducked(bool ducked);
  static bool Ducked();

  static constexpr float kDuckedLevel = 0.35f;

 private:
  struct State;
  static State& Get();
  static void Apply();
};

}  // namespace velmora
