// A mix nobody hears (muted and headless runs) is not mixed, but its clock and voices must move exactly as a
// heard one: a join scheduled from a position read there lands on the same frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"

namespace {

// Drives pairs of mixers with the same clip, start frame and buffer sizes, one writing samples and
// the other given a null buffer, and compares them as they go. The first test compares playing
// state and position after each buffer; the second turns the unheard mixer into a heard one midway
// and compares the samples themselves. Voice state is read after Render and then Sync. The sine
// clip varies from frame to frame, so a voice at the wrong position changes the mix.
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
  // The first one-shot ends at output frame 37 + 1000 = 1037, inside the second buffer. The second
  // advances 22050 / 48000 × 1.37, about 0.63 clip frames per output frame, so its 733 frames last
  // about 1165.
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
      // Samples are interleaved, so the buffer holds frames times channels.
      buffer.resize(static_cast<size_t>(frames) * engine::Mixer::kChannels);
      heard.Render(buffer.data(), frames);
      unheard.Render(nullptr, frames);
      heard.Sync(0);
      unheard.Sync(0);
      ASSERT_EQ(heard.IsPlaying(voices[0]), unheard.IsPlaying(voices[1])) << "after " << heard.ClockFrame();
      ASSERT_EQ(heard.Position(voices[0]), unheard.Position(voices[1])) << "after " << heard.ClockFrame();
    }
    // The buffers add up to 14697 frames, well past the end of either one-shot, so only the loops
    // can still be playing.
    EXPECT_EQ(heard.IsPlaying(voices[0]), c.loop) << "the case should reach its end or keep looping";
  }
}

TEST(UnheardMixer, AClipMadeOnNeedIsMadeOnlyOnceTheMixIsHeardAndSoundsInItsPlace) {
  auto reference = Clip(5000, 48000);
  int makes = 0;
  // The callback copies the reference clip's samples and counts its calls, so both mixers play
  // identical sound and the test sees when the samples are made.
  std::shared_ptr<const engine::AudioClip> deferred =
      engine::AudioClip::CreateDeferred("d", 5000, 1, 48000, [&](std::span<float> out) {
        ++makes;
        reference->GetData(out, 0);
      });
  engine::Mixer heard, later;
  heard.SetHeard();
  int a = heard.CreateVoice(), b = later.CreateVoice();
  heard.Start(a, reference, 100, 1, 1, true);
  later.Start(b, deferred, 100, 1, 1, true);
  std::vector<float> mixA(1000 * engine::Mixer::kChannels), mixB(mixA.size());
  heard.Render(mixA.data(), 1000);
  later.Render(nullptr, 1000);
  later.Sync(0);
  EXPECT_EQ(makes, 0) << "nobody heard it";
  EXPECT_FALSE(deferred->HasSamples());
  // 1000 frames rendered less the start at frame 100.
  EXPECT_EQ(later.Position(b), 900) << "but its time moved on";

  later.SetHeard();
  EXPECT_EQ(makes, 1) << "a playing voice's clip is made as soon as the mix is heard";
  // From position 900, the 800 and 4096 frame buffers reach 5796, past the clip's 5000 frames, so
  // the loop wraps in the second buffer and again in the last.
  for (int frames : {800, 4096, 333, 9000}) {
    mixA.resize(static_cast<size_t>(frames) * engine::Mixer::kChannels);
    mixB.resize(mixA.size());
    heard.Render(mixA.data(), frames);
    later.Render(mixB.data(), frames);
    ASSERT_EQ(mixA, mixB) << "the same samples at the same frames, looping included";
  }
  int c = later.CreateVoice();
  later.Start(c, deferred, later.ClockFrame(), 1, 1, false);
  EXPECT_EQ(makes, 1) << "made once";
}

}  // namespace
