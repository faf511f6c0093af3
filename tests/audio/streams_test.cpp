// The audio library on the offline device: effect streams, music tracks and play lists, the manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/sonavo_bgm_stream.h"
#include "audio/sonavo_manager.h"
#include "audio/sonavo_se_stream.h"
#include "audio_fixture.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/time.h"

namespace {

using audio_testing::AudioApp;
using audio_testing::ConstantClip;
using audio_testing::kRate;
using namespace velmora;

// Counts the objects directly under the stream's own object, which shows whether ended sources
// leave anything behind in the scene.
size_t ChildCount(const AudioStream& s) { return s.Object().Children().size(); }

TEST(SonavoSeStream, TwoEffectsInOneFrameBothSoundAndAreReleasedAfterTheyEnd) {
  AudioApp app;
  app.Frames(1);
  auto& stream = SonavoSeStream::CreateStream();
  EXPECT_EQ(stream.Object().Name(), "SonavoSeStream");
  stream.Play(ConstantClip("click", 0.1, 0.25f));
  stream.Play(ConstantClip("pop", 0.2, 0.5f));
  ASSERT_EQ(stream.audioSources.size(), 2u);
  EXPECT_EQ(stream.audioSources[0]->Object().Name(), "AudioSource");
  app.RunUntil(0.3);
  // Click lasts 0.1 s and pop 0.2 s, so at 0.05 s the mix is 0.25 + 0.5 = 0.75, and at 0.15 s only
  // pop's 0.5 is left.
  EXPECT_EQ(app.AtSeconds(0.05), 0.75f) << "both at once";
  EXPECT_EQ(app.AtSeconds(0.15), 0.5f);
  EXPECT_TRUE(stream.audioSources.empty());
  // The list is already empty, but the objects of the removed sources may need one more frame to
  // leave the scene.
  app.Frame();
  EXPECT_EQ(ChildCount(stream), 0u) << "their objects are destroyed";
}

TEST(AudioStream, StopDestroysEverySourceFirstToLast) {
  AudioApp app;
  auto& stream = SonavoSeStream::CreateStream();
  for (int i = 0; i < 3; ++i) stream.Play(ConstantClip("s", 1, 0.1f));
  // The handles are taken before Stop, because afterwards the list no longer leads to these
  // objects.
  std::vector<engine::Ref<engine::SceneObject>> objects;
  for (auto& s : stream.audioSources) objects.emplace_back(&s->Object());
  stream.Stop();
  EXPECT_TRUE(stream.audioSources.empty());
  app.Frames(2);
  for (auto& o : objects) EXPECT_FALSE(o);
  // No frame ran between Play and Stop, so none of the three clips may reach the mix. At 800
  // output frames per 1/60 s the rate is 48000, which makes 0.01 s output frame 480, within the
  // first 800.
  EXPECT_EQ(app.AtSeconds(0.01), 0.0f);
}

TEST(AudioStream, VolumeAppliesToCurrentAndLaterSources) {
  AudioApp app;
  auto& stream = SonavoSeStream::CreateStream();
  stream.Play(ConstantClip("a", 1, 0.5f));
  // Set between the two Play calls: a has to change while it exists, and b has to start with the
  // volume the stream remembers.
  stream.Volume(0.5f);
  stream.Play(ConstantClip("b", 1, 0.5f));
  for (auto& s : stream.audioSources) EXPECT_EQ(s->Volume(), 0.5f);
  app.Frames(3);
  EXPECT_EQ(app.AtSeconds(0.01), 0.5f);  // 0.25 + 0.25
}

// An intro with 2 s left at pitch 1 and the looping section queued after it; then the pitch changes.
TEST(AudioStream, ApplyPitchKeepsQueuedSectionsFollowingOneAnother) {
  struct Case {
    float pitch;
    double loopStart;  // seconds on the audio clock
  };
  // At 3 s the intro has 2 s left. Pitch 2 plays them in 1 s, so the loop starts at 4; pitch 1
  // needs 2 s, giving 5; pitch 0.5 needs 4 s, giving 7. The 5 also implies that the music starts
  // at 0 on the audio clock, although a frame has already run.
  for (Case c : {Case{2, 4}, Case{1, 5}, Case{0.5f, 7}}) {
    SCOPED_TRACE("pitch " + std::to_string(c.pitch));
    AudioApp app;
    app.Frames(1);
    auto intro = SonavoTrack::CreateTrack(ConstantClip("intro", 5, 0.25f), false);
    auto loop = SonavoTrack::CreateTrack(ConstantClip("loop", 4, 0.5f), true);
    auto& stream = SonavoBgmStream::CreateStream();
    std::vector<SonavoTrackPtr> tracks = {intro, loop};
    stream.Play(tracks);
    app.RunUntil(3);
    // The loop is already queued for 5 s at this point. If its start did not move, pitch 2 would
    // leave a gap from 4 s to 5 s, and pitch 0.5 would let both sections sound together from 5 s.
    stream.Pitch(c.pitch);
    EXPECT_EQ(stream.audioSources[0]->Pitch(), c.pitch);
    app.RunUntil(c.loopStart + 0.5);
    // The join is checked to a single output frame: the one before it is pure intro and the one at
    // it pure loop. A gap would read 0 and an overlap 0.75.
    int64_t join = std::llround(c.loopStart * kRate);
    EXPECT_EQ(app.At(join - 1), 0.25f);
    EXPECT_EQ(app.At(join), 0.5f);
  }
  {
    SCOPED_TRACE("one source: only its pitch");
    AudioApp app;
    auto& stream = SonavoSeStream::CreateStream();
    stream.Play(ConstantClip("a", 1, 0.5f));
    // Nothing is queued behind this source, so there is no start time to move, and the change must
    // not interrupt it.
    stream.Pitch(1.5f);
    EXPECT_EQ(stream.audioSources[0]->Pitch(), 1.5f);
    EXPECT_TRUE(stream.audioSources[0]->IsPlaying());
  }
}

// [intro 5 s, loop 20 s looping, outro 3 s]; Next() 30 s after the start.
TEST(SonavoBgmStream, IntroLoopOutroWithNext) {
  struct Case {
    float pitch;
    double loopStart, passEnd;  // seconds after the start
  };
  // At pitch 1 the loop starts at 5 s and its passes end at 25 s and 45 s; Next() at 30 s falls in
  // the second. At pitch 2 the intro takes 2.5 s and a pass 10 s, so passes end at 12.5, 22.5 and
  // 32.5 s, and Next() falls in the third.
  for (Case c : {Case{1, 5, 45}, Case{2, 2.5, 32.5}}) {
    SCOPED_TRACE("pitch " + std::to_string(c.pitch));
    AudioApp app;
    app.Frames(1);
    auto intro = SonavoTrack::CreateTrack(ConstantClip("intro", 5, 0.125f), false);
    auto loop = SonavoTrack::CreateTrack(ConstantClip("loop", 20, 0.25f), true);
    auto outro = SonavoTrack::CreateTrack(ConstantClip("outro", 3, 0.5f), false);
    auto& stream = SonavoBgmStream::CreateStream();
    // Set before Play, so the sections are scheduled at this pitch from the outset, unlike the
    // test above, which changes it while they sound.
    stream.Pitch(c.pitch);
    std::vector<SonavoTrackPtr> tracks = {intro, loop, outro};
    double t0 = engine::Time::AudioTime();
    stream.Play(tracks);
    // Sources are made up to and including the first looping track. A loop has no end until Next()
    // asks for one, so what follows it cannot be given a start time and waits in playQueue.
    ASSERT_EQ(stream.audioSources.size(), 2u);
    ASSERT_EQ(stream.playQueue.size(), 1u) << "the outro stays queued";
    EXPECT_TRUE(stream.audioSources[1]->Loop());

    app.RunUntil(t0 + 30);
    stream.Next();
    EXPECT_TRUE(stream.playQueue.empty());
    // The outro lasts 3 s at pitch 1 and 1.5 s at pitch 2. The extra 0.1 s renders some output
    // after it, which the check for silence needs.
    app.RunUntil(t0 + c.passEnd + 3 / c.pitch + 0.1);
    // Times count from the start of the music, and delta shifts by single output frames, so -1
    // reads the last frame before a join.
    auto at = [&](double s, int delta = 0) { return app.At(std::llround((t0 + s) * kRate) + delta); };
    EXPECT_EQ(at(0), 0.125f);
    EXPECT_EQ(at(c.loopStart, -1), 0.125f);
    EXPECT_EQ(at(c.loopStart), 0.25f);
    // Just past the first pass: 25.1 s at pitch 1 and 12.6 s at pitch 2. A section played only
    // once would be silent here.
    EXPECT_EQ(at(c.loopStart + 20 / c.pitch + 0.1), 0.25f) << "the loop repeats";
    EXPECT_EQ(at(c.passEnd, -1), 0.25f) << "the pass under way when Next() came plays to its end";
    EXPECT_EQ(at(c.passEnd), 0.5f) << "then the outro";
    EXPECT_EQ(at(c.passEnd + 3 / c.pitch), 0.0f);
    EXPECT_TRUE(stream.audioSources.empty());
  }
}

TEST(SonavoBgmStream, PlayOverloads) {
  {
    SCOPED_TRACE("a clip loops at once");
    AudioApp app;
    auto& stream = SonavoBgmStream::CreateStream();
    stream.Play(ConstantClip("c", 1, 0.5f));
    ASSERT_EQ(stream.audioSources.size(), 1u);
    EXPECT_TRUE(stream.audioSources[0]->Loop());
    app.RunUntil(2.5);
    // The clip lasts 1 s, so 2.4 s lies in its third pass.
    EXPECT_EQ(app.AtSeconds(2.4), 0.5f);
  }
  {
    SCOPED_TRACE("a track while a loop sounds: at the end of its pass; other queued sources go at once");
    AudioApp app;
    app.Frames(1);
    auto& stream = SonavoBgmStream::CreateStream();
    std::vector<SonavoTrackPtr> tracks = {SonavoTrack::CreateTrack(ConstantClip("a", 2, 0.125f), true),
                                          SonavoTrack::CreateTrack(ConstantClip("x", 1, 0.25f), true)};
    // Both tracks loop, so only a gets a source here, and x waits in the queue until Next().
    stream.Play(tracks);
    stream.Next();  // queues x after a's pass
    ASSERT_EQ(stream.audioSources.size(), 2u);
    app.RunUntil(0.5);
    // Taken before the next Play, because index 1 belongs to b afterwards and x could no longer be
    // reached through the list.
    engine::Ref<engine::SceneObject> queued = &stream.audioSources[1]->Object();
    stream.Play(SonavoTrack::CreateTrack(ConstantClip("b", 1, 0.5f), false));
    // Still two, but the second is now b: x gave up its place instead of being played first.
    ASSERT_EQ(stream.audioSources.size(), 2u);
    EXPECT_FALSE(stream.audioSources[0]->Loop());
    app.RunUntil(3.5);
    EXPECT_FALSE(queued);
    // The pass of a ends at 2 s and b sounds from 2 s to 3 s, followed by silence. If x were still
    // playing, the mix at 2 s would be 0.5 + 0.25 = 0.75.
    EXPECT_EQ(app.AtSeconds(1.99), 0.125f);
    EXPECT_EQ(app.AtSeconds(2.0), 0.5f);
    EXPECT_EQ(app.AtSeconds(3.0), 0.0f);
  }
  {
    SCOPED_TRACE("no looping track: all back to back, queue empty");
    AudioApp app;
    app.Frames(1);
    auto& stream = SonavoBgmStream::CreateStream();
    std::vector<SonavoTrackPtr> tracks = {SonavoTrack::CreateTrack(ConstantClip("a", 1, 0.125f), false),
                                          SonavoTrack::CreateTrack(ConstantClip("b", 1, 0.25f), false),
                                          SonavoTrack::CreateTrack(ConstantClip("c", 1, 0.5f), false)};
    stream.Play(tracks);
    // No loop holds the list back, so every start time is known at once and each track gets its
    // source immediately. The joins then fall at 1 s and 2 s.
    EXPECT_EQ(stream.audioSources.size(), 3u);
    EXPECT_TRUE(stream.playQueue.empty());
    app.RunUntil(3.1);
    EXPECT_EQ(app.AtSeconds(0.99), 0.125f);
    EXPECT_EQ(app.AtSeconds(1), 0.25f);
    EXPECT_EQ(app.AtSeconds(2), 0.5f);
  }
}

TEST(SonavoTrackDetail, SliceCountsRoundToNearestWithHalvesToEven) {
  struct Case {
    float start, end;
    int frequency, channels;
    int values;
  };
  // The count covers all channels: 2 s at 44100 Hz is 88200 frames, or 176400 values in stereo.
  // Half a second at 3, 5 and 7 Hz gives 1.5, 2.5 and 3.5, which round to 2, 2 and 4. A slice that
  // ends before it starts counts 0, not -100.
  for (Case c :
       {Case{1.5f, 3.5f, 44100, 2, 176400}, Case{1.5f, 3.5f, 44100, 1, 88200}, Case{0, 0.5f, 3, 1, 2},
        Case{0, 0.5f, 5, 1, 2}, Case{0, 0.5f, 7, 1, 4}, Case{2, 1, 100, 1, 0}}) {
    SonavoTrackDetail d{c.start, c.end};
    EXPECT_EQ(d.GetSampleLength(c.frequency, c.channels), c.values)
        << c.start << "-" << c.end << " @" << c.frequency;
  }
}

TEST(SonavoTrack, SlicesAreCutFromTheMasterAndJoined) {
  AudioApp app;
  // 13 s long, so that the slice from 10 s to 12 s further down lies inside it.
  auto master = engine::AudioClip::Create("master", 44100 * 13, 2, 44100);
  std::vector<float> ramp(static_cast<size_t>(master->Samples()) * 2);
  // Each value is its own index, so a value read back tells where it was cut: frame n holds 2n on
  // the left and 2n + 1 on the right. The largest, 1146599, is still exact in a float.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i);
  master->SetData(ramp, 0);
  {
    auto track = SonavoTrack::CreateTrack(master, {{1.5f, 3.5f}}, false);
    EXPECT_FALSE(track->IsInitialized());
    ASSERT_TRUE(track->Initialize());
    const auto& clip = *track->clip();
    EXPECT_FALSE(clip.HasSamples()) << "the slices are cut when the samples are first needed";
    EXPECT_EQ(clip.Samples(), 88200);
    EXPECT_EQ(clip.Channels(), 2);
    EXPECT_EQ(clip.Frequency(), 44100);
    std::vector<float> data(176400);
    clip.GetData(data, 0);
    // The slice starts at 1.5 x 44100 = frame 66150, whose left value is 132300. Its last frame is
    // 66150 + 88200 - 1 = 154349, whose right value is 308699.
    EXPECT_EQ(data.front(), 66150.0f * 2);
    EXPECT_EQ(data.back(), (66150.0f + 88200 - 1) * 2 + 1);
  }
  {
    auto track = SonavoTrack::CreateTrack(master, {{0, 2}, {10, 12}}, true);
    ASSERT_TRUE(track->Initialize());
    const auto& clip = *track->clip();
    EXPECT_EQ(clip.Samples(), 4 * 44100);
    std::vector<float> frame(2);
    clip.GetData(frame, 0);
    EXPECT_EQ(frame[0], 0.0f);
    // Offsets count frames, not values. The first slice fills frames 0 to 88199, and frame 88200
    // jumps to the master's frame 441000, which is 10 s in.
    clip.GetData(frame, 88199);
    EXPECT_EQ(frame[0], 88199.0f * 2) << "the first half is the first slice";
    clip.GetData(frame, 88200);
    EXPECT_EQ(frame[0], 441000.0f * 2) << "then the second";
  }
}

TEST(SonavoTrack, ASliceOutsideTheMasterIsReportedAtOnceAndReadsAsSilence) {
  AudioApp app;
  // At 1000 Hz each sample is one millisecond, so slice times translate directly into sample
  // positions.
  auto master = engine::AudioClip::Create("short master", 1000, 1, 1000);
  master->SetData(std::vector<float>(1000, 1.0f), 0);
  // The second slice starts past the master's end, the third runs over it: its tail is silent too.
  auto track = SonavoTrack::CreateTrack(master, {{0, 0.25f}, {2, 2.25f}, {0.875f, 1.125f}}, false);
  // A slice outside the master is logged but does not fail the set-up, unlike a missing master
  // clip.
  ASSERT_TRUE(track->Initialize());
  EXPECT_TRUE(engine::Log::Contains(
      "audio: the slice 2.000000 s to 2.250000 s lies outside \"short master\" (1.000000 s)"))
      << "reported when the track is built, not when (or whether) it is heard";
  for (const auto& line : engine::Log::Lines())
    EXPECT_EQ(line.text.find("slice 0.875"), std::string::npos) << "a slice that starts inside is not";
  // Three slices of 0.25 s make 750 samples. The first is all ones and the second all zeros; the
  // third finds 125 ones in the master's samples 875 to 999 and then runs out, leaving 125 zeros.
  std::vector<float> data(750);
  ASSERT_TRUE(track->clip()->GetData(data, 0));
  EXPECT_EQ(std::count(data.begin(), data.begin() + 250, 1.0f), 250);
  EXPECT_EQ(std::count(data.begin() + 250, data.begin() + 500, 0.0f), 250);
  EXPECT_EQ(std::count(data.begin() + 500, data.begin() + 625, 1.0f), 125);
  EXPECT_EQ(std::count(data.begin() + 625, data.end(), 0.0f), 125);
}

TEST(SonavoPlayList, InitialisationAndAMissingMaster) {
  AudioApp app;
  SonavoPlayList empty;
  // An empty list has no track left to set up, so it counts as initialised before Initialize is
  // called.
  EXPECT_TRUE(empty.IsInitialized());
  EXPECT_TRUE(empty.Initialize());

  SonavoPlayList list;
  auto master = ConstantClip("m", 3, 0.5f);
  // The track without a master stands in the middle, so the tracks on either side show how far the
  // set-up got.
  list.track = {SonavoTrack::CreateTrack(master, {{0, 1}}, false),
                SonavoTrack::CreateTrack(nullptr, {{0, 1}}, true),
                SonavoTrack::CreateTrack(master, {{1, 3}}, true)};
  EXPECT_FALSE(list.IsInitialized());
  EXPECT_FALSE(list.Initialize());
  EXPECT_TRUE(engine::Log::Contains("master clip not found."));
  EXPECT_TRUE(list.track[0]->IsInitialized());
  EXPECT_FALSE(list.track[1]->IsInitialized());
  EXPECT_FALSE(list.track[2]->IsInitialized()) << "initialisation stops at the failing track";
}

TEST(SonavoPlayList, LoadsFromJsonWithTrackPathsAndInlineTracks) {
  AudioApp app;
  engine::Resources::AddText(
      "Tests/Intro.json",
      R"({ "masterClip": "Audio/theme_master", "detail": [ { "startTime": 0, "endTime": 1 } ] })");
  engine::Resources::AddText("Tests/List.json", R"({ "track": [ "Tests/Intro",
      { "masterClip": "Audio/theme_master", "detail": [ { "startTime": 1, "endTime": 2 } ], "loop": true } ] })");
  auto list = engine::Resources::Load<SonavoPlayList>("Tests/List");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->track.size(), 2u);
  // Intro.json leaves loop out, so this checks its default, while the inline track sets it.
  EXPECT_FALSE(list->track[0]->loop);
  EXPECT_TRUE(list->track[1]->loop);
  ASSERT_TRUE(list->Initialize());
  // The clip is named after the track's own file, not after the master it is cut from.
  EXPECT_EQ(list->track[0]->clip()->Name(), "Intro");

  engine::Resources::AddText("Tests/Bad.json",
                             R"({ "track": [ { "detail": [ { "startTime": "soon" } ] } ] })");
  std::string error;
  EXPECT_FALSE(engine::Resources::Load<SonavoPlayList>("Tests/Bad", &error));
  // The message chains the file, the track's place in the list and the field's place within that
  // track, so a bad inline track can be found from the text alone.
  EXPECT_EQ(error, "Tests/Bad.json: /track/0: /detail/0/startTime: expected seconds, got \"soon\"");
}

TEST(SonavoManager, PlaySEMakesOneManagerThatSurvivesScenes) {
  AudioApp app;
  EXPECT_FALSE(app.World().FindFirst<SonavoManager>());
  SonavoManager& manager = SonavoManager::instance();
  manager.PlaySE(ConstantClip("click", 0.1, 0.5f));
  EXPECT_EQ(manager.Object().Name(), "SonavoManager");
  EXPECT_TRUE(manager.IsInitialized());
  EXPECT_TRUE(app.World().IsKeptAcrossScenes(manager.Object()));
  EXPECT_EQ(manager.seStream().audioSources.size(), 1u);

  engine::Resources::AddText("Tests/Empty.json", R"({ "name": "Empty" })");
  app.World().ReplaceScene("Empty", *engine::Resources::Load<engine::Template>("Tests/Empty"));
  EXPECT_EQ(&SonavoManager::instance(), &manager);
  SonavoManager::instance().PlaySE(ConstantClip("click", 0.1, 0.5f));
  // No frame has run since the first click, so it is still listed. Two sources show that the
  // stream itself survived the scene change; a new one would hold only the second click.
  EXPECT_EQ(manager.seStream().audioSources.size(), 2u);
}

TEST(SonavoManager, ASecondManagerRemovesItself) {
  AudioApp app;
  // Looked up first, so that the manager added below is the duplicate and not the one adopted.
  SonavoManager& first = SonavoManager::instance();
  engine::Ref<engine::SceneObject> second = &app.World().Create("Other");
  second->Add<SonavoManager>();
  app.Frame();
  EXPECT_FALSE(second);
  EXPECT_EQ(&SonavoManager::instance(), &first);
}

TEST(SonavoManager, StopBGMBeforeAnyMusicAddsTheStreamAndStopsNothing) {
  AudioApp app;
  SonavoManager& manager = SonavoManager::instance();
  manager.PlaySE(ConstantClip("click", 1, 0.5f));
  // Playing an effect does not create the music stream; StopBGM does, because it needs a stream to
  // stop.
  EXPECT_FALSE(manager.Object().Get<SonavoBgmStream>());
  manager.StopBGM();
  EXPECT_TRUE(manager.Object().Get<SonavoBgmStream>());
  // The effect lasts 1 s and belongs to the other stream, so stopping the music must leave it
  // sounding.
  EXPECT_EQ(manager.seStream().audioSources.size(), 1u);
}

}  // namespace
