/*
 * Passes the model's effect string straight to PlaySoundEffect as a clip path.
 */
#include "audio/game_sound.h"

#include "audio/sound_effects.h"

namespace velmora {

void GameSound::Play(const std::string& effect) { PlaySoundEffect(effect.c_str()); }

}  // namespace velmora
