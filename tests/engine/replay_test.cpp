// Replay files: pointer, text and key events by frame, and lines that are refused with their line number.
#include "engine/app/replay.h"

#include <gtest/gtest.h>

namespace {

using engine::InputEvent;

TEST(Replay, ReadsPointerTextAndKeyEventsByFrame) {
  // The blank line after the first event is skipped, not refused.
  engine::Replay r;
  std::string error;
  ASSERT_TRUE(r.Parse(R"({"frame": 3, "event": "down", "x": 10, "y": 20}

{"frame": 3, "event": "up", "x": 11.5, "y": 20}
{"frame": 7, "event": "text", "text": "42"}
{"frame": 7, "event": "key", "key": "return"})",
                      "r.jsonl", error))
      << error;
  auto three = r.EventsAt(3);
  // Both events of frame 3 come back from one call, in the order of their lines: the press, then
  // the release.
  ASSERT_EQ(three.size(), 2u);
  EXPECT_EQ(three[0].type, InputEvent::Type::PointerDown);
  // Positions keep their fraction; 11.5 has an exact float value, so comparing for equality holds.
  EXPECT_EQ(three[1].position, engine::Vec2(11.5f, 20));
  auto seven = r.EventsAt(7);
  ASSERT_EQ(seven.size(), 2u);
  EXPECT_EQ(seven[0].text, "42");
  EXPECT_EQ(seven[1].key, engine::kKeyReturn);
  // A frame between two recorded ones gives an empty list, not the events of its neighbour.
  EXPECT_TRUE(r.EventsAt(4).empty());
  EXPECT_EQ(r.LastFrame(), 7);
}

TEST(Replay, RefusesMalformedLinesNamingTheLine) {
  struct Case {
    const char* line;
    const char* message;
  };
  // The numbers fail at different stages. 1e38 fits a float and parses, so the pixel range refuses
  // it; 1e999 is beyond even a double, so the line is already refused as JSON.
  for (Case c :
       {Case{"not json", "r.jsonl:2: expected a JSON object"},
        Case{R"({"frame": -1, "event": "down", "x": 1, "y": 1})",
             "r.jsonl:2: \"frame\" must be a whole number from 0"},
        Case{R"({"frame": 1, "event": "tap", "x": 1, "y": 1})",
             "r.jsonl:2: \"event\" must be down, move, up, wheel, text, key or focus_lost, got \"tap\""},
        Case{R"({"frame": 1, "event": "down", "x": "a", "y": 1})",
             "r.jsonl:2: \"x\" and \"y\" must be numbers"},
        Case{R"({"frame": 1, "event": "down", "x": 1e38, "y": 1})",
             "r.jsonl:2: \"x\" and \"y\" must lie within +-1000000 pixels"},
        Case{R"({"frame": 1, "event": "up", "x": 1, "y": 1e999})", "r.jsonl:2: expected a JSON object"},
        Case{R"({"frame": 1, "event": "key", "key": "f13"})",
             "r.jsonl:2: \"key\" must be return, backspace, delete, escape, tab or space"}}) {
    engine::Replay r;
    std::string error;
    EXPECT_FALSE(r.Parse(std::string(R"({"frame": 0, "event": "move", "x": 1, "y": 1})") + "\n" + c.line,
                         "r.jsonl", error));
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
