// AudioClip: a sound held in memory as interleaved 32-bit float samples, loaded from a WAV file (16-bit PCM
// or 32-bit float) or made at run time with Create. Clips are shared assets: sources and the mixer hold them
// by shared_ptr, so a clip lives as long as anything plays it. Write samples (SetData) before a clip is
// played.
//
// A clip built from other sound (a track joined from slices) can be made with its size only and its samples
// written on first need: a run that nobody hears (headless, muted) then never makes the samples, while its
// length, positions and joins stay exact. Making happens on the main thread, from Data, GetData or SetData,
// or from the mixer once its mix is heard.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
 public:
  /// A silent clip of `lengthSamples` frames; false-y (null) when the sizes are not positive.
  static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
  /// A clip of `lengthSamples` frames whose values `make` writes, all Samples() × Channels() of them, when
  /// they are first needed; null when the sizes are not positive.
  static std::shared_ptr<AudioClip> CreateDeferred(std::string name, int lengthSamples, int channels,
                                                   int frequency, std::function<void(std::span<float>)> make);
  /// Loads assets/<path>.wav through Resources ("Audio/click").
  static std::shared_ptr<AudioClip> LoadAsset(const std::string& path, std::string& error);
  /// Decodes the bytes of a RIFF/WAVE file; on failure returns null and sets `error` (without the file name).
  static std::shared_ptr<AudioClip> FromWav(std::string name, std::string_view bytes, std::string& error);

  const std::string& Name() const { return _name; }
  const std::string& Path() const { return _path; }
  /// Seconds.
  float Length() const {
    return _frequency > 0 ? static_cast<float>(_frames) / static_cast<float>(_frequency) : 0;
  }
  /// Sample frames per second.
  int Frequency() const { return _frequency; }
  int Channels() const { return _channels; }
  /// Length in sample frames (one frame holds a value per channel).
  int Samples() const { return _frames; }

  /// Copies data.size() values starting at frame `offsetSamples`; values past the end read as 0.
  /// False (and nothing read) when the offset is outside the clip.
  bool GetData(std::span<float> data, int offsetSamples) const;
  /// Writes data.size() values starting at frame `offsetSamples`; values past the end are dropped.
  bool SetData(std::span<const float> data, int offsetSamples);

  /// All values, interleaved; Samples() × Channels() of them.
  const float* Data() const {
    MakeSamples();
    return _data.data();
  }
  /// Whether the values exist yet (always, but for a deferred clip not yet needed).
  bool HasSamples() const { return !_make; }
  /// Writes a deferred clip's values now, if not yet done. Main thread.
  void MakeSamples() const;
  /// The values if they exist, else null, without making them: the audio thread reads this.
  const float* MadeData() const { return _make ? nullptr : _data.data(); }

 private:
  std::string _name;
  std::string _path;
  int _frames = 0;
  int _channels = 1;
  int _frequency = 44100;
  mutable std::vector<float> _data;
  mutable std::function<void(std::span<float>)> _make;  // set until a deferred clip's values are written
};

/// Writes interleaved float samples as a WAV file: 32-bit float when `asFloat`, otherwise 16-bit PCM
/// (clamped, rounded). Returns false and sets `error` when the file cannot be written.
bool WriteWav(const std::string& file, std::span<const float> samples, int channels, int frequency,
              bool asFloat, std::string& error);

}  // namespace engine
