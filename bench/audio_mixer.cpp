// The mixer's cost: one second of 48 kHz stereo output with 16 looping voices (mono 24 kHz clips at assorted
// pitches, so every voice interpolates), rendered in 1024-frame buffers as the SDL callback asks for them.
// The "cpu_s_per_audio_s" counter is CPU time per second of sound; the target is under 0.01.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"

namespace {

void BM_MixOneSecondOf16Voices(benchmark::State& state) {
  constexpr int kRate = 48000, kBuffer = 1024, kVoices = 16;
  engine::Mixer mixer(kRate);
  auto clip = engine::AudioClip::Create("tone", 24000, 1, 24000);
  std::vector<float> data(24000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = 0.1f * std::sin(static_cast<float>(i) * 0.05f);
  clip->SetData(data, 0);
  for (int v = 0; v < kVoices; ++v)
    mixer.Start(mixer.CreateVoice(), clip, 0, 0.5f, 0.75f + 0.05f * static_cast<float>(v), /*loop*/ true);
  std::vector<float> out(kBuffer * engine::Mixer::kChannels);
  for (auto _ : state) {
    for (int done = 0; done < kRate; done += kBuffer) mixer.Render(out.data(), kBuffer);
    mixer.Sync(0);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["cpu_s_per_audio_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixOneSecondOf16Voices)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
