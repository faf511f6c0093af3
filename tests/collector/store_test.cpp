// The two stores, SQLite and a real PostgreSQL started by the test, fed the same batches: the stage funnel
// they answer, and a batch sent again stored once.
#include <gtest/gtest.h>

#include "collector/collector_fixture.h"
#include "support/temp_folder.h"

namespace {

using collector_test::Attempt;
using collector_test::Batch;
using collector_test::Event;
using nlohmann::json;

const std::string kA = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
const std::string kB = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";

json Start(int64_t seq, int stage, const std::string& time = "2027-01-02T10:00:00.000Z") {
  return Event(seq, "attempt_start", {{"area", 1}, {"stage", stage}}, time);
}

class Stores : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string address;
    if (std::string(GetParam()) == "sqlite") {
      address = "sqlite:" + (_dir / "events.db");
    } else {
      _postgres = std::make_unique<collector_test::ThrowawayPostgres>();
      ASSERT_FALSE(_postgres->url.empty()) << "the throwaway PostgreSQL cluster did not start";
      address = _postgres->url;
    }
    std::string error;
    store = collector::OpenStore(address, error);
    ASSERT_TRUE(store) << error;
  }

  void Ingest(const json& body, int accepted, int duplicates) {
    collector::Batch b;
    std::string error;
    ASSERT_TRUE(collector::ReadBatch(body.dump(), b, error)) << error;
    collector::IngestResult r;
    ASSERT_TRUE(store->Ingest(b, r, error)) << error;
    EXPECT_EQ(r.accepted, accepted);
    EXPECT_EQ(r.duplicates, duplicates);
  }

  static const json& StageOf(const json& stages, int stage) {
    for (const json& s : stages)
      if (s["stage"] == stage) return s;
    static const json none;
    ADD_FAILURE() << "no stage " << stage << " in " << stages.dump();
    return none;
  }

  testing_support::TempFolder _dir;
  std::unique_ptr<collector_test::ThrowawayPostgres> _postgres;
  std::unique_ptr<collector::Store> store;
};

TEST_P(Stores, AttemptsBecomeTheStageFunnel) {
  // A fails stage 1 twice, clears it, then leaves stage 2 by the title. B clears stage 1 at once, then fails
  // stage 2 on the next day and plays no more.
  // A's attempts come in two batches, as a game sends them.
  Ingest(Batch(kA, {Start(1, 1), Attempt(2, 1, "failure", 2, 0, {{3.0, -1.0}, {5.2, -1.0}})}), 2, 0);
  Ingest(Batch(kA, {Start(3, 1), Attempt(4, 1, "failure", 3, 1, {{5.0, -1.1}}), Start(5, 1),
                    Attempt(6, 1, "clear", 3, 2, {{9.0, 0.0}}), Start(7, 2),
                    Attempt(8, 2, "quit", 1, 0, json::array(), "title")}),
         6, 0);
  Ingest(
      Batch(kB, {Start(1, 1), Attempt(2, 1, "clear", 5, 4, {{9.0, 0.0}}), Start(3, 2, "2027-01-03T09:00:00Z"),
                 Attempt(4, 2, "failure", 6, 0, {{1.0, 2.0}}, "", "2027-01-03T09:05:00Z")}),
      4, 0);

  const json stages = store->Stages();
  const json& one = StageOf(stages, 1);
  EXPECT_EQ(one["starts"], 4);
  EXPECT_EQ(one["clears"], 2);
  EXPECT_EQ(one["failures"], 2);
  EXPECT_EQ(one["quits"], 0);
  EXPECT_DOUBLE_EQ(one["retriesBeforeFirstClear"].get<double>(), 1.0);  // A 2, B 0
  EXPECT_DOUBLE_EQ(one["launchesPerClear"].get<double>(), 4.0);
  EXPECT_DOUBLE_EQ(one["starsPerClear"].get<double>(), 2.5);  // 2 and 4 apples, stars at most 3
  EXPECT_EQ(one["stoppedHere"], 0);
  const json& two = StageOf(stages, 2);
  EXPECT_EQ(two["starts"], 2);
  EXPECT_EQ(two["quitBy"]["title"], 1);
  EXPECT_EQ(two["stoppedHere"], 2);
  EXPECT_TRUE(two["retriesBeforeFirstClear"].is_null());

  const json days = store->Days();
  ASSERT_EQ(days.size(), 2u) << days.dump();
  EXPECT_EQ(days[0]["day"], "2027-01-02");
  EXPECT_EQ(days[0]["attempts"], 5);
  EXPECT_EQ(days[0]["installs"], 2);
  EXPECT_EQ(days[1]["failures"], 1);

  // The last landing of each failed attempt, in half-unit cells: 5.2 and 5.0 share the cell at x = 5.
  const json landings = store->FailedLandings(1, 1);
  ASSERT_EQ(landings.size(), 1u) << landings.dump();
  EXPECT_DOUBLE_EQ(landings[0][0].get<double>(), 5.0);
  EXPECT_EQ(landings[0][2], 2);
  EXPECT_EQ(store->EventCount(), 12);
}

TEST_P(Stores, ABatchSentAgainIsStoredOnce) {
  const json first = Batch(kA, {Start(1, 1), Attempt(2, 1, "clear", 2, 1, {{1.0, 1.0}})});
  Ingest(first, 2, 0);
  Ingest(first, 0, 2);
  // A resend that overlaps: the known event is left, the new ones are kept.
  Ingest(Batch(kA, {Attempt(2, 1, "clear", 2, 1, {{1.0, 1.0}}), Start(3, 1),
                    Attempt(4, 1, "failure", 1, 0, {{0.0, 0.0}})}),
         2, 1);
  // The same numbers from another install are other events.
  Ingest(Batch(kB, {Start(1, 1), Attempt(2, 1, "clear", 2, 1, {{1.0, 1.0}})}), 2, 0);
  EXPECT_EQ(store->EventCount(), 6);
  const json stages = store->Stages();
  const json& one = StageOf(stages, 1);
  EXPECT_EQ(one["starts"], 3);
  EXPECT_EQ(one["clears"], 2);
  EXPECT_EQ(one["failures"], 1);
  // Nor do the summaries count the resent attempts again: both cleared at once, and A stopped at its failure.
  EXPECT_DOUBLE_EQ(one["retriesBeforeFirstClear"].get<double>(), 0.0);
  EXPECT_EQ(one["stoppedHere"], 1);
}

INSTANTIATE_TEST_SUITE_P(Collector, Stores, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
