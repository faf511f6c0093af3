// The game's side of play data against a collector started here on 127.0.0.1: the outbox's cap, a collector
// that is down or cuts a batch off (nothing lost, nothing twice), and the game itself sending only with the
// player's consent.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "analytics/http_poster.h"
#include "analytics/play_data_outbox.h"
#include "analytics/play_data_uploader.h"
#include "collector/collector_fixture.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;
using velmora::PlayDataOutbox;
using velmora::PlayDataUploader;

json GameEvent(int stage) {
  return {{"time", "2027-01-02T10:00:00.000Z"},
          {"session", "5e55105e55105e55"},
          {"name", "attempt_start"},
          {"params", {{"area", 1}, {"stage", stage}}}};
}

const velmora::PlayDataOrigin kOrigin{"0123456789abcdef0123456789abcdef", "5e55105e55105e55", "1.0.0",
                                      "linux"};

TEST(PlayDataOutbox, KeepsItsCapDropsTheOldestAndCountsThemAcrossRestarts) {
  testing_support::TempFolder dir;
  {
    PlayDataOutbox outbox(dir.Path(), 3);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(outbox.Append(GameEvent(i)), i);
    EXPECT_EQ(outbox.Size(), 3u);
    EXPECT_EQ(outbox.Dropped(), 2);
    EXPECT_EQ(outbox.Oldest(10).front()["seq"], 3);
    outbox.Acknowledge(3);
  }
  // A run that ended mid-write leaves a torn line: it is skipped, and numbers never go back.
  std::ofstream(dir / "outbox.jsonl", std::ios::app) << "{\"seq\": 9, \"ti";
  PlayDataOutbox again(dir.Path(), 3);
  EXPECT_EQ(again.Size(), 2u);
  EXPECT_EQ(again.Dropped(), 2);
  EXPECT_EQ(again.Oldest(1).front()["seq"], 4);
  EXPECT_EQ(again.Append(GameEvent(6)), 6);
}

TEST(PlayDataOutbox, AFolderWithNoStateStartsWhereTheOwnerSaysAndKeptStateWins) {
  testing_support::TempFolder dir;
  {
    PlayDataOutbox lost(dir.Path(), 10, 1'000'000);
    EXPECT_EQ(lost.Append(GameEvent(1)), 1'000'000);
  }
  // Once the outbox has state of its own, its numbers go on from there whatever the owner asks.
  PlayDataOutbox kept(dir.Path(), 10, 5);
  EXPECT_EQ(kept.Append(GameEvent(2)), 1'000'001);
}

// Polls the uploader as frames would, with time moving `step` seconds a frame, until `done` or `frames`.
template <class Done>
void Frames(PlayDataUploader& uploader, double& now, double step, int frames, Done done) {
  for (int i = 0; i < frames && !done(); ++i) {
    uploader.Update(now);
    now += step;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

TEST(PlayDataUpload, ACollectorThatIsDownLosesNothingAndNothingArrivesTwice) {
  testing_support::TempFolder dir;
  std::string error;
  collector_test::CountingStore store(collector::OpenStore("sqlite:" + (dir / "events.db"), error));
  // A port that was free a moment ago: nothing listens there yet.
  int port = 0;
  {
    collector_test::RunningCollector probe(store);
    port = probe.Port();
  }

  PlayDataOutbox outbox(dir / "outbox", 1000);
  for (int i = 1; i <= 250; ++i) outbox.Append(GameEvent(1 + i % 15));
  std::unique_ptr<velmora::HttpPoster> poster = velmora::MakeHttpPoster();
  PlayDataUploader uploader(outbox, *poster, kOrigin,
                            "http://127.0.0.1:" + std::to_string(port) + "/v1/events");
  double now = 0;
  Frames(uploader, now, 0.5, 400, [&] { return uploader.Failures() >= 3; });
  EXPECT_GE(uploader.Failures(), 3);
  EXPECT_EQ(outbox.Size(), 250u);

  collector_test::RunningCollector up(store, {}, port);
  ASSERT_TRUE(up.bound);
  Frames(uploader, now, 1.0, 3000, [&] { return outbox.Size() == 0; });
  EXPECT_EQ(outbox.Size(), 0u);
  EXPECT_EQ(store.EventCount(), 250);
  EXPECT_EQ(store.duplicates, 0);
}

TEST(PlayDataUpload, ABatchCutOffMidRequestIsSentAgainAndStoredOnce) {
  testing_support::TempFolder dir;
  // A "collector" that reads the start of the request and hangs up.
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  socklen_t size = sizeof at;
  getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size);
  const int port = ntohs(at.sin_port);
  ASSERT_EQ(listen(listener, 4), 0);
  std::thread cutter([listener] {
    int c = accept(listener, nullptr, nullptr);
    char buffer[256];
    (void)!recv(c, buffer, sizeof buffer, 0);
    close(c);
  });

  PlayDataOutbox outbox(dir / "outbox", 1000);
  for (int i = 1; i <= 30; ++i) outbox.Append(GameEvent(2));
  std::unique_ptr<velmora::HttpPoster> poster = velmora::MakeHttpPoster();
  PlayDataUploader uploader(outbox, *poster, kOrigin,
                            "http://127.0.0.1:" + std::to_string(port) + "/v1/events");
  double now = 0;
  Frames(uploader, now, 0.1, 2000, [&] { return uploader.Failures() >= 1; });
  cutter.join();
  close(listener);
  EXPECT_EQ(uploader.Failures(), 1);
  EXPECT_EQ(outbox.Size(), 30u);

  std::string error;
  collector_test::CountingStore store(collector::OpenStore("sqlite:" + (dir / "events.db"), error));
  collector_test::RunningCollector up(store, {}, port);
  ASSERT_TRUE(up.bound);
  Frames(uploader, now, 1.0, 3000, [&] { return outbox.Size() == 0; });
  EXPECT_EQ(store.EventCount(), 30);
  EXPECT_EQ(store.duplicates, 0);
}

// The game, headless, playing stage 1 by its stored route, with the collector named.
class GameUpload : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    store = std::make_unique<collector_test::CountingStore>(
        collector::OpenStore("sqlite:" + (dir / "events.db"), error));
    collector::ServerOptions options;
    options.token = "t";
    server = std::make_unique<collector_test::RunningCollector>(*store, options);
  }
  void Play(const std::string& options, int frames) {
    testing_support::RunWithTrace(
        dir, "--window 180x320 --scene GameScene --collector " + server->Url() + " " + options, frames);
  }
  testing_support::TempFolder dir;
  std::unique_ptr<collector_test::CountingStore> store;
  std::unique_ptr<collector_test::RunningCollector> server;
};

std::string Replay() { return std::string(VELMORA_TEST_DIR) + "/scenarios/clear_all_stages.jsonl"; }

TEST_F(GameUpload, WithoutThePlayersConsentNothingLeavesTheDevice) {
  Play("--replay " + Replay(), 1500);
  EXPECT_EQ(store->EventCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "data/analytics/outbox.jsonl"));
}

TEST_F(GameUpload, SharedAttemptsReachTheCollectorOnceEvenWhenTheGameWasClosed) {
  // The first run clears stage 1 (sent at its end) and is closed during stage 2; the second sends what the
  // first left.
  Play("--share-analytics --replay " + Replay(), 1500);
  EXPECT_GT(store->EventCount(), 0);
  // Headless frames run as fast as they can, so a run may end before its upload has: each later run sends
  // what the one before it left.
  auto closedQuits = [&] {
    int closed = 0;
    for (const json& s : store->Stages()) closed += s["quitBy"]["closed"].get<int>();
    return closed;
  };
  for (int run = 0; run < 4 && closedQuits() == 0; ++run) Play("--share-analytics", 2000);
  const json stages = store->Stages();
  ASSERT_GE(stages.size(), 2u) << stages.dump();
  EXPECT_EQ(stages[0]["stage"], 1);
  EXPECT_EQ(stages[0]["starts"], 1);
  EXPECT_EQ(stages[0]["clears"], 1);
  EXPECT_GE(stages[0]["launchesPerClear"].get<double>(), 1.0);
  // The stage the first run was closed on counts its quit by closing, and the one player stopped there.
  int stopped = 0;
  for (const json& s : stages) stopped += s["stoppedHere"].get<int>();
  EXPECT_GE(closedQuits(), 1);
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(store->duplicates, 0);
}

TEST_F(GameUpload, AnInstallWhoseOutboxWasDeletedSendsNewEventsUnderNewNumbers) {
  Play("--share-analytics --replay " + Replay(), 1500);
  for (int run = 0; run < 4 && std::filesystem::exists(dir / "data/analytics/outbox.jsonl") &&
                    std::filesystem::file_size(dir / "data/analytics/outbox.jsonl") > 0;
       ++run)
    Play("--share-analytics", 600);
  const int before = store->EventCount();
  ASSERT_GT(before, 0);
  // The install keeps its id in the save; only its outbox goes (a cleaner, a hand, a restore of part).
  std::filesystem::remove_all(dir / "data/analytics");
  Play("--share-analytics --replay " + Replay(), 1500);
  for (int run = 0; run < 4 && store->EventCount() == before; ++run) Play("--share-analytics", 600);
  EXPECT_GT(store->EventCount(), before);
  EXPECT_EQ(store->duplicates, 0);
}

}  // namespace
