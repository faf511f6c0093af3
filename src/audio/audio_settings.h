// AudioSettings: the player's music and sound-effect levels and switches and the quieter music under a pause,
// applied as the gains of the mixer's music and effects groups (no source's own volume is touched). Scenes
// give the music's own level (MusicPlayer); the player's level, the switch and the pause scale it.
// Process-wide state in engine::Statics, so a fresh World starts with everything on at full level.
#pragma once

namespace velmora {

class AudioSettings {
 public:
  AudioSettings() = delete;

  /// The music's level before the player's (a scene's authored music volume).
  static void MusicVolume(float volume);
  /// The player's music level, 0..1.
  static void MusicLevel(float level);
  static float MusicLevel();
  static void MusicOn(bool on);
  static bool MusicOn();
  /// The player's sound-effect level, 0..1.
  static void SoundLevel(float level);
  static float SoundLevel();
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
