/*
 * Converts a slice's times into rounded counts and copies that range out of a clip. GetData sizes
 * a buffer, fills it through CopyData and logs a failure itself; users of CopyData pair it with
 * IsOutside and ReportOutside.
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

int SonavoTrackDetail::GetSampleLength(int frequency, int channels) const {
  // Rounding follows the channel product: 1.5 s at 11025 Hz is 16537.5 in mono, which goes to
  // 16538, but exactly 33075 in stereo. A negative length becomes 0.
  float values = (endTime - startTime) * static_cast<float>(frequency) * static_cast<float>(channels);
  return std::max(RoundHalfEven(values), 0);
}

std::vector<float> SonavoTrackDetail::GetData(const engine::AudioClip& clip) const {
  std::vector<float> data(static_cast<size_t>(GetSampleLength(clip.Frequency(), clip.Channels())), 0.0f);
  if (!data.empty() && !CopyData(clip, data)) ReportOutside(clip);
  return data;
}

bool SonavoTrackDetail::CopyData(const engine::AudioClip& clip, std::span<float> out) const {
  // The offset is a frame index, so channels are not multiplied in.
  if (clip.GetData(out, RoundHalfEven(startTime * static_cast<float>(clip.Frequency())))) return true;
  std::fill(out.begin(), out.end(), 0.0f);
  return false;
}

bool SonavoTrackDetail::IsOutside(const engine::AudioClip& clip) const {
  int offset = RoundHalfEven(startTime * static_cast<float>(clip.Frequency()));
  // In a clip of 44100 frames, a start at 44099 is inside and 44100 is outside. The slice's end is
  // not tested.
  return GetSampleLength(clip.Frequency(), clip.Channels()) > 0 && (offset < 0 || offset >= clip.Samples());
}

void SonavoTrackDetail::ReportOutside(const engine::AudioClip& clip) const {
  engine::Log::Error("audio: the slice " + std::to_string(startTime) + " s to " + std::to_string(endTime) +
                     " s lies outside \"" + clip.Name() + "\" (" + std::to_string(clip.Length()) + " s)");
}

}  // namespace velmora
