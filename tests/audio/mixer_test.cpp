// The engine's sound path on the offline device: sample-exact starts and joins, pitch and rate conversion,
// pause, the playing flag and play position, and WAV files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "audio_fixture.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"

namespace {

using audio_testing::AudioApp;
using audio_testing::ConstantClip;
using audio_testing::kRate;
using engine::AudioSource;

// Gives the source an object of its own in the world, so the reference stays usable while that
// object exists. The source is set up but not started; the test picks Play or PlayScheduled.
AudioSource& NewSource(engine::World& w, std::shared_ptr<const engine::AudioClip> clip, bool loop = false) {
  AudioSource& s = w.Create("AudioSource").Add<AudioSource>();
  s.Clip(std::move(clip));
  s.Loop(loop);
  return s;
}

TEST(Mixer, ScheduledSourceFollowsTheOneBeforeWithNoGapOrOverlap) {
  struct Case {
    int frequency;
    float pitch;
    double seconds;  // of the first clip
  };
  // The cases mix rate conversion with pitch. At 24000 Hz one clip sample spans two output frames;
  // at 22050 Hz and pitch 0.5 the 0.2 s clip lasts 0.4 s, so the join falls 19200 output frames
  // after the start.
  for (Case c : {Case{48000, 1, 0.5}, Case{24000, 1, 0.5}, Case{1000, 1, 5}, Case{1000, 2, 5},
                 Case{22050, 0.5f, 0.2}}) {
    SCOPED_TRACE("frequency " + std::to_string(c.frequency) + ", pitch " + std::to_string(c.pitch));
    AudioApp app;
    // The start must lie past output frame 0, because the check at startFrame - 1 would otherwise
    // index before the mix and throw.
    app.Frames(3);
    AudioSource& a = NewSource(app.World(), ConstantClip("a", c.seconds, 0.25f, c.frequency));
    AudioSource& b = NewSource(app.World(), ConstantClip("b", 1, 0.5f, c.frequency));
    a.Pitch(c.pitch);
    b.Pitch(c.pitch);
    // Read once, before either source starts, so that both the schedule and the expected frames
    // count from the same instant.
    double start = engine::Time::AudioTime();
    a.Play();
    b.PlayScheduled(start + a.Clip()->Length() / c.pitch);
    EXPECT_TRUE(b.IsPlaying()) << "a source waiting for its start counts as playing";
    double join = start + c.seconds / c.pitch;
    // The extra 0.1 s renders 4800 frames beyond the join; At() throws for a frame that has not
    // been rendered yet.
    app.RunUntil(join + 0.1);
    int64_t joinFrame = std::llround(join * kRate);
    int64_t startFrame = std::llround(start * kRate);
    EXPECT_EQ(app.At(startFrame - 1), 0.0f);
    EXPECT_EQ(app.At(startFrame), 0.25f);
    // Both values are exact in float, so equality is a fair test: a gap would read 0 and an
    // overlap 0.75.
    for (int64_t f = joinFrame - 3; f < joinFrame; ++f)
      EXPECT_EQ(app.At(f), 0.25f) << "frame " << f - joinFrame;
    for (int64_t f = joinFrame; f < joinFrame + 3; ++f)
      EXPECT_EQ(app.At(f), 0.5f) << "frame " << f - joinFrame;
  }
}

TEST(Mixer, ClipAtTheOutputRatePlaysItsSamplesUnchanged) {
  AudioApp app;
  app.Frames(2);
  auto clip = audio_testing::RampClip("ramp", 2000, kRate, 0.1f);
  AudioSource& s = NewSource(app.World(), clip);
  // An app frame renders 800 output frames, so an offset of 123 puts the start inside a buffer and
  // makes the 2000 samples cross buffer borders.
  int64_t start = std::llround(engine::Time::AudioTime() * kRate) + 123;  // mid-buffer
  s.PlayScheduled(static_cast<double>(start) / kRate);
  app.Frames(5);
  std::vector<float> expected(2000);
  clip->GetData(expected, 0);
  // Neighbouring ramp values differ by about 1e-5, so one skipped or repeated sample breaks the
  // equality. ASSERT stops at the first mismatch instead of reporting up to 2000 of them.
  for (int i = 0; i < 2000; ++i)
    ASSERT_EQ(app.At(start + i), expected[static_cast<size_t>(i)]) << "frame " << i;
  EXPECT_EQ(app.At(start + 2000), 0.0f);
  EXPECT_FALSE(s.IsPlaying());
}

TEST(Mixer, PlayingFlagAndPositionFollowTheClock) {
  AudioApp app;
  app.Frames(1);
  AudioSource& s = NewSource(app.World(), ConstantClip("c", 1, 0.1f), /*loop*/ true);
  s.Play();
  // The sound started at clock 0, so 1.25 s is a quarter into the second pass of the 1 s clip:
  // sample 250 at 1000 Hz.
  app.RunUntil(1.25);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_NEAR(s.Time(), 0.25, 1e-9) << "a looping clip wraps";
  EXPECT_EQ(s.TimeSamples(), 250);

  s.Pause();
  app.RunUntil(2);
  EXPECT_TRUE(s.IsPlaying()) << "a paused source keeps its sound";
  EXPECT_NEAR(s.Time(), 0.25, 1e-9);
  EXPECT_EQ(app.AtSeconds(1.9), 0.0f);
  // The position was held at 0.25 s while the clock went on to 2 s, so half a second later it
  // reads 0.75 s.
  s.UnPause();
  app.RunUntil(2.5);
  EXPECT_NEAR(s.Time(), 0.75, 1e-9);

  s.Loop(false);  // plays out its pass
  // The pass has 0.25 s left at 2.5 s and so ends at 2.75 s; one more frame takes the clock past
  // that end before the flag is read.
  app.RunUntil(2.75 + 1.0 / 60);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(app.AtSeconds(2.74), 0.1f);
  EXPECT_EQ(app.AtSeconds(2.76), 0.0f);

  // No frame runs between the two calls, so this checks that Stop clears the flag and the position
  // at once.
  s.Play();
  s.Stop();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.Time(), 0);
}

TEST(Mixer, PauseKeepsAScheduledJoin) {
  AudioApp app;
  app.Frames(1);
  AudioSource& a = NewSource(app.World(), ConstantClip("a", 1, 0.25f));
  AudioSource& b = NewSource(app.World(), ConstantClip("b", 1, 0.5f));
  a.Play();
  b.PlayScheduled(engine::Time::AudioTime() + 1);
  app.RunUntil(0.5);
  a.Pause();
  // This source is still waiting for its start. Pausing it as well shifts that start by the same
  // second as the first clip's end; otherwise it would come in at 1 s.
  b.Pause();
  app.RunUntil(1.5);  // the join moves from 1 s to 2 s
  a.UnPause();
  b.UnPause();
  app.RunUntil(2.2);
  int64_t join = 2 * kRate;
  EXPECT_EQ(app.At(join - 1), 0.25f);
  EXPECT_EQ(app.At(join), 0.5f);
  EXPECT_EQ(app.AtSeconds(1.2), 0.0f);
}

TEST(Mixer, RescheduleMovesOnlyAWaitingStart) {
  AudioApp app;
  app.Frames(1);
  AudioSource& s = NewSource(app.World(), ConstantClip("s", 1, 0.5f));
  s.PlayScheduled(1);
  s.SetScheduledStartTime(0.5);
  app.RunUntil(0.7);
  // If this call were obeyed, the 1 s clip would end at 1.1 s and the check at 1.49 s would read
  // silence.
  s.SetScheduledStartTime(0.1);  // already sounding: no effect
  app.RunUntil(1.6);
  EXPECT_EQ(app.AtSeconds(0.49), 0.0f);
  EXPECT_EQ(app.AtSeconds(0.5), 0.5f);
  EXPECT_EQ(app.AtSeconds(1.49), 0.5f);
  EXPECT_EQ(app.AtSeconds(1.5), 0.0f);
}

TEST(AudioClip, WavFilesRoundTripAsPcmAndFloat) {
  std::vector<float> samples = {0, 0.5f, -0.5f, 1, -1, 0.25f};
  for (bool asFloat : {true, false}) {
    SCOPED_TRACE(asFloat ? "float" : "16-bit");
    // Both passes write to the same path, so the second also relies on WriteWav replacing the
    // earlier file.
    std::string file = ::testing::TempDir() + "roundtrip.wav";
    std::string error;
    ASSERT_TRUE(engine::WriteWav(file, samples, 2, 22050, asFloat, error)) << error;
    // FromWav takes the file's bytes, not its path; binary mode keeps the platform from
    // translating line endings in them.
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto clip = engine::AudioClip::FromWav("rt", bytes.str(), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_EQ(clip->Samples(), 3);
    std::vector<float> back(6);
    ASSERT_TRUE(clip->GetData(back, 0));
    // A tolerance of 0 demands exact floats. In 16 bits 0.5 has no exact value (0.5 * 32767 =
    // 16383.5), so one step of error is allowed.
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(back[i], samples[i], asFloat ? 0 : 1.0 / 32767);
  }
}

TEST(AudioClip, BadWavDataIsRefusedWithAReason) {
  struct Case {
    std::string bytes;
    std::string error;
  };
  // The explicit lengths are needed because the literals hold zero bytes, at which a plain string
  // constructor would stop.
  std::string header = std::string("RIFF\0\0\0\0WAVE", 12);
  std::string fmt8bit = std::string("fmt \x10\0\0\0\x01\0\x01\0\x44\xAC\0\0\x44\xAC\0\0\x01\0\x08\0", 24);
  // Each case gets one stage further than the one before: no RIFF header, then a header without
  // chunks, then a complete format chunk with a sample format the reader refuses.
  for (const Case& c :
       {Case{"hello", "not a RIFF/WAVE file"}, Case{header, "no \"fmt \" chunk"},
        Case{header + fmt8bit + std::string("data\x02\0\0\0\x80\x80", 10), "unsupported sample format"}}) {
    std::string error;
    EXPECT_FALSE(engine::AudioClip::FromWav("bad", c.bytes, error));
    // Searches for the reason as a substring, so the full message may carry more text around it.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
