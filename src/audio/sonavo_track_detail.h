// SonavoTrackDetail: one time slice (seconds) of a master recording, as authored in a track. Counts are taken
// to the nearest whole number with halves going to the even neighbour, from 32-bit float products.
#pragma once

#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace velmora {

struct SonavoTrackDetail {
  float startTime = 0;  // seconds into the master
  float endTime = 0;

  float Length() const { return endTime - startTime; }
  /// Sample frames the slice holds at `frequency`.
  int GetSampleLength(int frequency) const { return GetSampleLength(frequency, 1); }
  /// Sample values the slice holds: (endTime − startTime) × frequency × channels, rounded.
  int GetSampleLength(int frequency, int channels) const;
  /// The slice's values read from `clip` (channels interleaved), starting at frame startTime × frequency.
  /// Values past the clip's end read as 0; a slice outside the clip logs one line and reads as silence.
  std::vector<float> GetData(const engine::AudioClip& clip) const;
  /// The same values written into `out` (its first out.size() of them; a shorter span takes the slice's
  /// head), without logging. False when the slice starts outside the clip; `out` is then silence.
  bool CopyData(const engine::AudioClip& clip, std::span<float> out) const;
  /// Whether the slice holds values but starts outside `clip`: it reads as silence.
  bool IsOutside(const engine::AudioClip& clip) const;
  /// The line that says so.
  void ReportOutside(const engine::AudioClip& clip) const;
};

}  // namespace velmora
