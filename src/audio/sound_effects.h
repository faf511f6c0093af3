// The game's sound effects by asset path, played once through the audio manager: the launch, a landing, a
// bounce, an apple, the goal, a failure.
#pragma once

namespace velmora {

/// Plays the effect at `path` ("Audio/jump") once; a missing clip logs one line and plays nothing.
void PlaySoundEffect(const char* path);
/// A stage begins: if sounds are refused for want of voices, this stage says so once more.
void NewSoundEffectStage();

}  // namespace velmora
