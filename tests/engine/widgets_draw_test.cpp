// The canvas pass on the WidgetTest scene: nine-slice panel, text, tinted buttons and a masked list, checked
// at a few pixels of a 540 × 960 frame (canvas scale 0.5). Run the program with --scene WidgetTest
// --screenshot to see the same frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "support/test_app.h"

namespace {

struct Pixel {
  int r, g, b;
};

class WidgetScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.Started()) << app.Error();
    app.DrawEveryFrame().Frames(2);
    ASSERT_TRUE(app.App().Device().ReadPixels(rgba));
  }
  Pixel At(int x, int y) const {  // device pixels from the top-left
    size_t i = (static_cast<size_t>(y) * 540 + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  testing_support::TestApp app{"WidgetTest"};
  std::vector<uint8_t> rgba;
};

TEST_F(WidgetScene, DrawsPanelButtonsTextAndAMaskedList) {
  for (const engine::LogLine& line : engine::Log::Lines())
    EXPECT_EQ(line.level, engine::LogLevel::Info) << "the scene loads and draws cleanly: " << line.text;

  // The nine-slice panel's cream middle, between its border and the list.
  Pixel panel = At(55, 480);
  EXPECT_GT(panel.r, 245);
  EXPECT_GT(panel.b, 205);
  // Its dark brown outline keeps its width at the panel's left edge.
  Pixel edge = At(38, 480);
  EXPECT_LT(edge.g, 110);

  // The Play button is green; the locked one keeps its blue hue but is greyed and faded by its disabled tint.
  Pixel play = At(95, 765);
  EXPECT_GT(play.g, play.r + 40);
  EXPECT_GT(play.g, play.b + 40);
  Pixel locked = At(300, 765);
  EXPECT_GT(locked.b, locked.r);
  EXPECT_LT(locked.b - locked.r, 80) << "the disabled tint washes the blue out";

  // The title is dark text on the panel: some of its band is drawn in the title colour.
  int titleInk = 0;
  for (int y = 140; y < 180; ++y)
    for (int x = 120; x < 420; ++x) titleInk += At(x, y).g < 110 && At(x, y).r > 80;
  EXPECT_GT(titleInk, 800);

  // The fifth row reaches below the list's window: inside it the row shows, below it the mask leaves panel.
  EXPECT_LT(At(100, 575).b, 200);
  Pixel below = At(100, 600);
  EXPECT_GT(below.b, 205);
  EXPECT_GT(below.r, 245);
}

}  // namespace
