// The life gauge: clamping and the over-full warning, redraws only on change, the timed fill and the bar's
// size.
#include "display/guage_viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "support/test_app.h"

namespace {

using velmora::GuageViewer;

// Searches the whole log, not just the lines since the last call, so a repeated warning shows up
// as a higher count.
int Warnings() {
  const auto& lines = engine::Log::Lines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const engine::LogLine& l) {
    return l.text.find("!! guageper over 100% !!") != std::string::npos;
  }));
}

// A bar 300 long (along x, or along y when vertical) and 40 across, with the gauge on its own object.
class GaugeTest : public ::testing::Test {
 protected:
  // Kept out of the constructor so that each test picks the axis. guageMaxSize equals the bar's
  // long side, so a fraction f should draw as 300 * f.
  void Build(bool vertical) {
    engine::SceneObject& canvas = app.World().Create("Canvas");
    canvas.Add<engine::Canvas>();
    engine::SceneObject& bar = app.World().Create("Bar", &canvas);
    rect = &bar.Add<engine::RectTransform>();
    rect->sizeDelta = vertical ? engine::Vec2{40, 300} : engine::Vec2{300, 40};
    engine::Image& image = bar.Add<engine::Image>();
    gauge = &app.World().Create("Gauge", &canvas).Add<GuageViewer>();
    gauge->guageImage = &image;
    gauge->isVertical = vertical;
    gauge->guageMaxSize = 300;
  }
  testing_support::TestApp app;
  engine::RectTransform* rect = nullptr;
  GuageViewer* gauge = nullptr;
};

TEST_F(GaugeTest, MoreThanFullWarnsOnceAndIsDrawnFull) {
  Build(false);
  // The setter warns at once but keeps 1.5. The next frame's draw cuts the value to 1, and the
  // later frames show that the warning is not repeated.
  gauge->GuagePer(1.5f);
  EXPECT_EQ(Warnings(), 1);
  EXPECT_FLOAT_EQ(gauge->GuagePer(), 1.5f) << "stored as written until drawn";
  app.Frame();
  EXPECT_FLOAT_EQ(gauge->GuagePer(), 1);
  EXPECT_FLOAT_EQ(rect->sizeDelta.x, 300);
  app.Frames(3);
  EXPECT_EQ(Warnings(), 1);
}

TEST_F(GaugeTest, BelowEmptyIsSilentAndDrawnEmpty) {
  Build(false);
  // Half a bar is drawn first, so the empty bar at the end is a real change of size.
  gauge->GuagePer(0.5f);
  app.Frame();
  gauge->GuagePer(-0.2f);
  app.Frame();
  EXPECT_EQ(Warnings(), 0);
  EXPECT_FLOAT_EQ(gauge->GuagePer(), 0);
  EXPECT_FLOAT_EQ(rect->sizeDelta.x, 0);
}

TEST_F(GaugeTest, TheBarFollowsTheFractionAlongItsAxisAndKeepsTheOtherSide) {
  for (bool vertical : {false, true}) {
    // The second pass needs the first canvas gone before it builds another of the same name. The
    // first pass finds none and skips this.
    if (engine::SceneObject* old = app.World().FindObject("Canvas")) app.World().DestroyNow(*old);
    Build(vertical);
    gauge->GuagePer(0.5f);
    app.Frame();
    engine::Vec2 expected = vertical ? engine::Vec2{40, 150} : engine::Vec2{150, 40};
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, expected.x) << vertical;
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, expected.y) << vertical;
  }
}

TEST_F(GaugeTest, TheDrawnValueIsNotDrawnAgain) {
  Build(false);
  gauge->GuagePer(0.5f);
  app.Frame();
  rect->sizeDelta.x = 7;  // a mark that only a redraw would overwrite
  gauge->GuagePer(0.5f);
  app.Frames(2);
  EXPECT_FLOAT_EQ(rect->sizeDelta.x, 7);
  // A new value is drawn again and overwrites the mark: 0.6 * 300 = 180.
  gauge->GuagePer(0.6f);
  app.Frame();
  EXPECT_FLOAT_EQ(rect->sizeDelta.x, 180);
}

TEST_F(GaugeTest, TheTimedFillIsLinearInGameTimeAndStopsAtItsTarget) {
  Build(false);
  gauge->GuagePer(0.25f);
  app.Frame();
  // The arguments are the seconds and the change in the fraction. The bar goes from 0.25 to 0.75
  // in 60 frames, so frame 30 stands at 0.25 + 0.5 * 30 / 60 = 0.5.
  engine::TaskHandle task = gauge->StartTask(gauge->GuageUpAnimationSet(1, 0.5f));
  for (int frame = 1; frame <= 59; ++frame) {
    app.Frame();
    EXPECT_NEAR(gauge->GuagePer(), 0.25f + 0.5f * frame / 60, 1e-4f) << frame;
  }
  // The exact end value is checked only after a few spare frames, so rounding in the summed frame
  // times cannot decide on which frame the fill ends.
  app.Frames(3);
  EXPECT_FLOAT_EQ(gauge->GuagePer(), 0.75f);
  EXPECT_TRUE(task.Done());
  EXPECT_NEAR(rect->sizeDelta.x, 225, 1e-3f);
}

TEST_F(GaugeTest, TheTimedFillNeverGoesPastAFullBar) {
  Build(false);
  gauge->GuagePer(0.8f);
  app.Frame();
  // From 0.8 only 0.2 of the asked 0.5 fits, and that 0.2 is spread over the full second. Half way
  // the gauge is at 0.8 + 0.2 / 2 = 0.9, and since it stops at 1 the over-full warning stays out
  // of the log.
  engine::TaskHandle task = gauge->StartTask(gauge->GuageUpAnimationSet(1, 0.5f));
  app.Frames(30);
  EXPECT_NEAR(gauge->GuagePer(), 0.9f, 1e-4f) << "the change is limited to what fits";
  app.Frames(40);
  EXPECT_FLOAT_EQ(gauge->GuagePer(), 1);
  EXPECT_TRUE(task.Done());
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(GaugeTest, NoChangeOrAFullBarEndsTheTimedFillAtOnce) {
  Build(false);
  gauge->GuagePer(0.4f);
  // The handle is already done when StartTask returns, with no frame run: a change of zero leaves
  // nothing to animate.
  EXPECT_TRUE(gauge->StartTask(gauge->GuageUpAnimationSet(1, 0)).Done());
  gauge->GuagePer(1);
  // A full bar has no room left, so the change is cut to nothing and ends the same way.
  EXPECT_TRUE(gauge->StartTask(gauge->GuageUpAnimationSet(1, 0.5f)).Done());
  EXPECT_FLOAT_EQ(gauge->GuagePer(), 1);
}

}  // namespace
