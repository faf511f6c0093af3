// A mix nobody hears (muted and headless runs) is not mixed, but its clock and voices must move exactly as a
// heard one: a join scheduled from a position read there lands on the same frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"

namespace {

std::shared_ptr<engine::AudioClip> Clip(int frames, int frequency) {
  auto clip = engine::AudioClip::Create("c", frames, 1, frequency);
  std::vector<float> data(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) data[static_cast<size_t>(i)] = std::sin(0.01f * static_cast<float>(i));
  clip->SetData(data, 0);
  return clip;
}

TEST(UnheardMixer, VoicesEndAndWrapOnTheSameFrameAsWhenMixed) {
  struct Case {
    const char* what;
    int frames, frequency;
    float pitch, volume;
    bool loop;
    int startAfter;  // output frames after the first buffer's start
  };
  const Case cases[] = {
      {"one-shot at the output rate, ending mid-buffer", 1000, 48000, 1, 1, false, 37},
      {"one-shot resampled with an odd pitch", 733, 22050, 1.37f, 1, false, 0},
      {"loop shorter than a buffer, wrapping many times", 97, 44100, 1, 1, true, 5},
      {"loop at a pitch that never lands on a whole frame", 1200, 11025, 0.731f, 1, true, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto clip = Clip(c.frames, c.frequency);
    engine::Mixer heard, unheard;
    std::vector<float> buffer(800 * engine::Mixer::kChannels);
    int voices[2];
    engine::Mixer* mixers[2] = {&heard, &unheard};
    for (int m = 0; m < 2; ++m) {
      voices[m] = mixers[m]->CreateVoice();
      mixers[m]->Start(voices[m], clip, c.startAfter, c.volume, c.pitch, c.loop);
    }
    // Buffers of uneven sizes, as a frame clock and a sound card give them.
    for (int frames : {800, 801, 799, 256, 1024, 800, 800, 3000, 800, 17, 800, 4800}) {
      buffer.resize(static_cast<size_t>(frames) * engine::Mixer::kChannels);
      heard.Render(buffer.data(), frames);
      unheard.Render(nullptr, frames);
      heard.Sync(0);
      unheard.Sync(0);
      ASSERT_EQ(heard.IsPlaying(voices[0]), unheard.IsPlaying(voices[1])) << "after " << heard.ClockFrame();
      ASSERT_EQ(heard.Position(voices[0]), unheard.Position(voices[1])) << "after " << heard.ClockFrame();
    }
    EXPECT_EQ(heard.IsPlaying(voices[0]), c.loop) << "the case should reach its end or keep looping";
  }
}

}  // namespace
