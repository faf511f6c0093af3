// The authored theme played the way a scene plays it (a MusicPlayer), rendered on the offline device: the
// loop section joins the intro with no gap or overlap, and the output matches the master recording across the
// join.
#include <gtest/gtest.h>

#include "audio/music_player.h"
#include "audio/sonavo_manager.h"
#include "audio_fixture.h"
#include "engine/assets/resources.h"

namespace {

using audio_testing::AudioApp;
using namespace velmora;

TEST(Theme, IntroJoinsTheLoopSampleExactly) {
  AudioApp app;
  app.Frames(1);
  auto master = engine::Resources::Load<engine::AudioClip>("Audio/theme_master");
  ASSERT_TRUE(master);
  ASSERT_EQ(master->Frequency() * 2, audio_testing::kRate)
      << "the check below reads every second output frame";
  MusicPlayer& player = app.World().Create("Music").Add<MusicPlayer>();
  player.playList = engine::Resources::Load<SonavoPlayList>("Audio/Theme");
  player.volume = 1;  // at full volume the output can be compared with the master sample for sample
  ASSERT_TRUE(player.playList);
  app.Frame();  // OnStart plays the list, at this frame's audio time
  double start = engine::Time::AudioTime();
  ASSERT_EQ(SonavoManager::instance().bgmStream().audioSources.size(), 2u);
  app.RunUntil(start + 9.375 + 0.5);

  // Output frame 2k is master frame k from the start; check a window around the join and around the loop's
  // own wrap (7.5 s later, where the loop's start follows the loop's end).
  const int64_t first = std::llround(start * audio_testing::kRate);
  std::vector<float> m(static_cast<size_t>(master->Samples()));
  master->GetData(m, 0);
  const int join = 45000;  // 1.875 s at 24 kHz
  int mismatches = 0;
  for (int k = join - 2400; k < join + 2400; ++k)
    if (app.At(first + 2 * k) != m[static_cast<size_t>(k)]) ++mismatches;
  EXPECT_EQ(mismatches, 0);
  const int loopFrames = 180000;  // 7.5 s
  for (int k = 0; k < 2400; ++k) {
    ASSERT_EQ(app.At(first + 2 * (join + loopFrames + k)), m[static_cast<size_t>(join + k)]) << k;
  }

  SCOPED_TRACE("a second scene asking for the same list does not restart it");
  MusicPlayer& again = app.World().Create("Music2").Add<MusicPlayer>();
  again.playList = player.playList;
  app.Frame();
  EXPECT_EQ(SonavoManager::instance().bgmStream().audioSources.size(), 1u) << "only the loop, still playing";
}

}  // namespace
