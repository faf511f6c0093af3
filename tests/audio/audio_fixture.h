// Shared pieces of the audio tests: a headless app whose offline device keeps what it renders, and clips
// whose samples say which clip is sounding.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "support/test_app.h"

namespace audio_testing {

constexpr int kRate = engine::AudioSystem::kOutputRate;

/// A clip holding `value` in every sample, so the mix shows which clips sound at a frame (and how many).
inline std::shared_ptr<engine::AudioClip> ConstantClip(const std::string& name, double seconds, float value,
                                                       int frequency = 1000, int channels = 1) {
  int frames = static_cast<int>(std::lround(seconds * frequency));
  auto clip = engine::AudioClip::Create(name, frames, channels, frequency);
  std::vector<float> data(static_cast<size_t>(frames) * channels, value);
  clip->SetData(data, 0);
  return clip;
}

/// A clip whose sample n holds a distinct value, for checking that nothing is skipped or repeated.
inline std::shared_ptr<engine::AudioClip> RampClip(const std::string& name, int frames, int frequency,
                                                   float from) {
  auto clip = engine::AudioClip::Create(name, frames, 1, frequency);
  std::vector<float> data(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) data[static_cast<size_t>(i)] = from + static_cast<float>(i) * 1e-5f;
  clip->SetData(data, 0);
  return clip;
}

/// A headless app (the real frame loop, 1/60 s frames = 800 output frames) that captures its sound.
class AudioApp : public testing_support::TestApp {
 public:
  AudioApp() { engine::AudioSystem::Get().Capture(true); }
  const std::vector<float>& Mix() const { return engine::AudioSystem::Get().Captured(); }
  /// The left channel of the mix at output frame `frame`.
  float At(int64_t frame) const { return Mix().at(static_cast<size_t>(frame) * 2); }
  float AtSeconds(double seconds) const { return At(std::llround(seconds * kRate)); }
  /// Runs frames until the audio clock has reached `seconds`.
  void RunUntil(double seconds) {
    while (engine::Time::AudioTime() < seconds - 1e-9) Frame();
  }
};

}  // namespace audio_testing
