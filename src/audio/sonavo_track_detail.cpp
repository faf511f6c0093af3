/*
 * Converts a slice's seconds into sample counts and reads that stretch from a clip;
 * GetSampleLength sizes the buffer that GetData fills.
 */
#include "audio/sonavo_track_detail.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace velmora {

namespace {
// nearbyint rounds in the current mode, which is to nearest with ties to even.
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

// A slice from 4 to 20 s in 44100 Hz stereo holds 16 × 44100 × 2 = 1411200 values. An end before
// the start gives a negative product, which is raised to 0.
int SonavoTrackDetail::GetSampleLength(int frequency, int channels) const {
  float values = (endTime - startTime) * static_cast<float>(frequency) * static_cast<float>(channels);
  return std::max(RoundHalfEven(values), 0);
}

std::vector<float> SonavoTrackDetail::GetData(const engine::AudioClip& clip) const {
  std::vector<float> data(static_cast<size_t>(GetSampleLength(clip.Frequency(), clip.Channels())), 0.0f);
  int offset = RoundHalfEven(startTime * static_cast<float>(clip.Frequency()));
  // An empty slice skips the read, so it is not reported as lying outside the clip.
  if (!data.empty() && !clip.GetData(data, offset))
    engine::Log::Error("audio: the slice " + std::to_string(startTime) + " s to " + std::to_string(endTime) +
                       " s lies outside \"" + clip.Name() + "\" (" + std::to_string(clip.Length()) + " s)");
  return data;
}

}  // namespace velmora
