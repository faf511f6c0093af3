// The collector's request reader: a game's batch is read whole, and anything else is refused with a reason
// before a byte of it is stored.
#include "collector/event_batch.h"

#include <gtest/gtest.h>

#include <functional>

#include "collector/collector_fixture.h"

namespace {

using collector_test::Attempt;
using collector_test::Batch;
using collector_test::Event;
using nlohmann::json;

// The one valid batch both tests start from. The spoilers below reach into it by position, so the
// order matters: events[0] is the attempt start, events[1] the stage start and events[2] the
// finished attempt, numbered 1, 2 and 3.
json GoodBatch() {
  return Batch("0123456789abcdef0123456789abcdef",
               {Event(1, "attempt_start", {{"area", 1}, {"stage", 3}}),
                Event(2, "game_stage_start", {{"stage", "003"}}),
                Attempt(3, 3, "failure", 4, 1, {{2.5, -1.0}, {7.25, 0.5}})});
}

TEST(EventBatch, AGameBatchIsReadWhole) {
  collector::Batch b;
  std::string error;
  ASSERT_TRUE(collector::ReadBatch(GoodBatch().dump(), b, error)) << error;
  EXPECT_EQ(b.install, "0123456789abcdef0123456789abcdef");
  ASSERT_EQ(b.events.size(), 3u);
  // Parameters are compared as JSON text, which shows that "003" stays a string with its zeros
  // rather than becoming the number 3.
  EXPECT_EQ(b.events[1].params, R"({"stage":"003"})");
  EXPECT_EQ(b.events[0].day, "2027-01-02");
  // ASSERT rather than EXPECT, because the next line dereferences the attempt.
  ASSERT_TRUE(b.events[2].attempt);
  const collector::AttemptRecord& a = *b.events[2].attempt;
  EXPECT_EQ(a.stage, 3);
  EXPECT_EQ(a.result, "failure");
  EXPECT_EQ(a.launches, 4);
  ASSERT_EQ(a.landings.size(), 2u);
  EXPECT_DOUBLE_EQ(a.landings[1].first, 7.25);
}

// Each table row breaks one thing in a fresh GoodBatch and looks for a phrase in the error. After
// the table come bodies that are not a JSON object at all, then one that is too long.
TEST(EventBatch, WhatIsNotAGameBatchIsRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::function<void(json&)> spoil;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"an install id with a quote", [](json& b) { b["install"] = "abc\"def12345"; }, "\"install\""},
      {"a number for the build", [](json& b) { b["build"] = 7; }, "\"build\""},
      {"no events", [](json& b) { b["events"] = json::array(); }, "\"events\""},
      {"101 events",
       [](json& b) {
         // Numbered 1 to 101 with no repeats and no zero, so the count is what is wrong here and
         // not the sequence numbers.
         b["events"] = json::array();
         for (int i = 1; i <= 101; ++i) b["events"].push_back(Event(i, "x", json::object()));
       },
       "1 to 100"},
      {"a text sequence number", [](json& b) { b["events"][0]["seq"] = "1"; }, "\"seq\""},
      {"sequence number 0", [](json& b) { b["events"][0]["seq"] = 0; }, "\"seq\""},
      {"the same number twice", [](json& b) { b["events"][1]["seq"] = 1; }, "appears twice"},
      {"a local time", [](json& b) { b["events"][0]["time"] = "2027-01-02T10:00:00+01:00"; }, "\"time\""},
      {"month 13", [](json& b) { b["events"][0]["time"] = "2027-13-02T10:00:00Z"; }, "\"time\""},
      {"an event name with spaces", [](json& b) { b["events"][1]["name"] = "drop table"; }, "\"name\""},
      {"a nested parameter",
       [](json& b) {
         // A brace list of name and value pairs becomes a JSON object, so "deep" holds {"a": 1}
         // rather than a plain value.
         b["events"][1]["params"]["deep"] = json{{"a", 1}};
       },
       "parameter \"deep\""},
      {"stage 0", [](json& b) { b["events"][0]["params"]["stage"] = 0; }, "area and stage"},
      {"an unknown result", [](json& b) { b["events"][2]["params"]["result"] = "won"; }, "result"},
      {"a quit that does not say how", [](json& b) { b["events"][2]["params"]["result"] = "quit"; },
       "a quit must say how"},
      {"negative seconds", [](json& b) { b["events"][2]["params"]["seconds"] = -1; }, "seconds"},
      {"a landing of three numbers",
       [](json& b) {
         b["events"][2]["params"]["landings"][0] = {1, 2, 3};
       },
       "[x, y]"},
      {"an oversized event",
       [](json& b) {
         // This value and the 31 added below, pA to p_, hold 250 characters each: 32 x 250 = 8000
         // characters in one event.
         b["events"][1]["params"]["stage"] = std::string(250, 'x');
         // Names made by appending: GCC 12 at -O3 misreads "p" + std::to_string(i) as overlapping copies.
         for (int i = 0; i < 31; ++i)
           b["events"][1]["params"][std::string("p").append(1, static_cast<char>('A' + i))] =
               std::string(250, 'y');
       },
       "larger than"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so one case's damage never reaches the next.
    json body = GoodBatch();
    c.spoil(body);
    collector::Batch b;
    std::string error;
    EXPECT_FALSE(collector::ReadBatch(body.dump(), b, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  // "[1, 2]" and "null" parse as JSON but are not objects; the others do not parse. Only the
  // refusal is checked, not its wording.
  for (const char* text : {"", "[1, 2]", "{\"install\": ", "\xff\xfe{}", "null"}) {
    collector::Batch b;
    std::string error;
    EXPECT_FALSE(collector::ReadBatch(text, b, error)) << text;
  }
  collector::Batch b;
  std::string error;
  // One byte over the limit. Blanks are no JSON either, so the check on the message shows that the
  // size is what gets reported.
  EXPECT_FALSE(collector::ReadBatch(std::string(collector::kMaxRequestBytes + 1, ' '), b, error));
  EXPECT_NE(error.find("larger than"), std::string::npos);
}

}  // namespace
