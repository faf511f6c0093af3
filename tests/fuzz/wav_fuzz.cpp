// WAV files as authored or damaged: read into a clip whose every value is usable, or refused with a message.
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto clip =
      engine::AudioClip::FromWav("fuzz", std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!clip) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (clip->Frequency() <= 0 || clip->Channels() <= 0 || clip->Samples() <= 0 ||
      !std::isfinite(clip->Length()))
    __builtin_trap();
  const float* values = clip->Data();
  for (size_t i = 0; i < static_cast<size_t>(clip->Samples()) * static_cast<size_t>(clip->Channels()); ++i)
    if (!std::isfinite(values[i])) __builtin_trap();
  return 0;
}
