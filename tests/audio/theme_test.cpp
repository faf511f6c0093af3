// The authored theme played the way a scene plays it (a MusicPlayer), rendered on the offline device: the
// loop joins the intro with no gap or overlap, the loop's own slices of the master follow one another sample
// for sample, and so does its wrap back to its first slice.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "audio/music_player.h"
#include "audio/sonavo_manager.h"
#include "audio_fixture.h"
#include "engine/assets/resources.h"

namespace {

using audio_testing::AudioApp;
using namespace velmora;

// The slices of the master a track is cut from, in master frames: [start, end) each.
std::vector<std::pair<int, int>> Slices(const std::string& track, int rate) {
  std::ifstream in(std::string(VELMORA_TEST_DIR) + "/../assets/Audio/" + track + ".json");
  nlohmann::json j = nlohmann::json::parse(in);
  std::vector<std::pair<int, int>> out;
  for (const auto& d : j["detail"])
    out.push_back({static_cast<int>(std::llround(d["startTime"].get<double>() * rate)),
                   static_cast<int>(std::llround(d["endTime"].get<double>() * rate))});
  return out;
}

TEST(Theme, IntroJoinsTheLoopAndTheLoopsSlicesJoinSampleExactly) {
  AudioApp app;
  app.Frames(1);
  auto master = engine::Resources::Load<engine::AudioClip>("Audio/theme_master");
  ASSERT_TRUE(master);
  ASSERT_EQ(master->Frequency() * 2, audio_testing::kRate)
      << "the check below reads every second output frame";
  const auto intro = Slices("ThemeIntro", master->Frequency());
  const auto loop = Slices("ThemeLoop", master->Frequency());
  ASSERT_EQ(intro.size(), 1u);
  ASSERT_FALSE(loop.empty());
  // What the player hears, in master frames: the intro, the loop's slices, and the loop's first slice again.
  std::vector<std::pair<int, int>> heard = intro;
  heard.insert(heard.end(), loop.begin(), loop.end());
  heard.push_back(loop.front());
  int loopFrames = 0;
  for (const auto& [from, to] : loop) loopFrames += to - from;
  EXPECT_GE(loopFrames, 45 * master->Frequency()) << "a loop worth hearing lasts at least 45 s";

  MusicPlayer& player = app.World().Create("Music").Add<MusicPlayer>();
  player.playList = engine::Resources::Load<SonavoPlayList>("Audio/Theme");
  player.volume = 1;  // at full volume the output can be compared with the master sample for sample
  ASSERT_TRUE(player.playList);
  app.Frame();  // OnStart plays the list, at this frame's audio time
  double start = engine::Time::AudioTime();
  ASSERT_EQ(SonavoManager::instance().bgmStream().audioSources.size(), 2u);
  const double heardSeconds =
      static_cast<double>(intro[0].second - intro[0].first + loopFrames) / master->Frequency();
  app.RunUntil(start + heardSeconds + 0.2);

  // Output frame 2k is the k-th frame heard from the start; around every join the output is the master's
  // frames of the slices on either side.
  const int64_t first = std::llround(start * audio_testing::kRate);
  std::vector<float> m(static_cast<size_t>(master->Samples()));
  master->GetData(m, 0);
  const int window = 2400;  // 0.1 s either side
  int64_t heardAt = 0;      // heard frames before the current slice
  for (size_t s = 0; s + 1 < heard.size(); ++s) {
    const auto [from, to] = heard[s];
    const auto next = heard[s + 1].first;
    const int64_t join = heardAt + (to - from);
    int mismatches = 0;
    for (int k = -window; k < window; ++k) {
      const int source = k < 0 ? to + k : next + k;
      if (app.At(first + 2 * (join + k)) != m[static_cast<size_t>(source)]) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << "at the join after slice " << s << " (" << join << " frames in)";
    heardAt = join;
  }

  SCOPED_TRACE("a second scene asking for the same list does not restart it");
  MusicPlayer& again = app.World().Create("Music2").Add<MusicPlayer>();
  again.playList = player.playList;
  app.Frame();
  EXPECT_EQ(SonavoManager::instance().bgmStream().audioSources.size(), 1u) << "only the loop, still playing";
}

}  // namespace
