// RectTransform layout: anchors, pivots and size deltas resolve to the expected screen rectangles, and the
// canvas scale follows the window (0.5 at 540 × 960, 0.75 at 1080 × 1080).
#include <gtest/gtest.h>

#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "widgets_fixture.h"

namespace {

using engine::Rect;
using engine::Vec2;
using widgets_test::UiRun;

// One widget placement and the rectangle it must resolve to in each of two windows. Position and
// sizeDelta are in canvas units, the two expected rectangles in pixels. On an axis where the
// anchors differ, sizeDelta is added to the span between them, so a negative value insets the
// widget; where the anchors coincide, it is the size itself.
struct LayoutCase {
  // Becomes the suffix of the test's name, so it must be unique in the list and hold only letters,
  // digits and underscores.
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  bool inCentredParent;         // under a 600 × 600 point-anchored parent at the canvas centre
  Rect at540x960, at1080x1080;  // screen pixels from the bottom-left
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Holds no state and only ties the TEST_P body to the cases instantiated below; the body builds
// its own app.
class Layout : public ::testing::TestWithParam<LayoutCase> {};

// Checks the four values without stopping at the first mismatch, so a failure shows position and
// size together. The tolerance of a thousandth of a pixel absorbs float rounding.
void ExpectRect(const Rect& got, const Rect& want, const char* window) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << window;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << window;
  EXPECT_NEAR(got.width, want.width, 1e-3f) << window;
  EXPECT_NEAR(got.height, want.height, 1e-3f) << window;
}

TEST_P(Layout, ResolvesToTheScreenRectangle) {
  const LayoutCase& c = GetParam();
  // Each window gets a fresh UiRun, destroyed at the end of its pass. The canvas measures 1080 ×
  // 1920 units in the first window and 1440 × 1440 in the second, so stretched widgets change
  // their size in units too, not just their scale.
  for (auto [w, h, want] : {std::tuple{540, 960, c.at540x960}, std::tuple{1080, 1080, c.at1080x1080}}) {
    UiRun run({}, w, h);
    engine::Canvas& canvas = run.MakeCanvas("Canvas", 0);
    engine::SceneObject* parent = &canvas.Object();
    if (c.inCentredParent) {
      // Redirecting the pointer puts the widget below under this object. In the first window the
      // parent spans units 240 to 840 across and 660 to 1260 up.
      parent = &run.World().Create("Parent", parent);
      UiRun::Place(*parent, {0, 0}, {600, 600});
    }
    engine::SceneObject& o = run.World().Create("Widget", parent);
    auto& rt = UiRun::Place(o, c.position, c.sizeDelta, c.anchorMin, c.anchorMax);
    // Place takes no pivot, so it is set here, before any rectangle is read.
    rt.pivot = c.pivot;
    run.Frames(1);

    std::string window = std::to_string(w) + "x" + std::to_string(h);
    ExpectRect(rt.ScreenRect(), want, window.c_str());
    // Rect() is in canvas units, relative to the pivot.
    float s = canvas.ScaleFactor();
    Rect local = rt.Rect();
    EXPECT_NEAR(local.width * s, want.width, 1e-3f) << window;
    // The origin is the pivot, so the left edge lies the pivot's share of the width to its left:
    // StretchedAlongTheBottom is 980 units wide with pivot 0.5, which gives -490.
    EXPECT_NEAR(local.x, -c.pivot.x * local.width, 1e-3f) << window;
    Vec2 corners[4];
    rt.GetWorldCorners(corners);
    EXPECT_EQ(corners[0], Vec2(want.x, want.y)) << window << ": bottom-left corner";
    EXPECT_EQ(corners[2], Vec2(want.x + want.width, want.y + want.height)) << window << ": top-right corner";
  }
}

// PointAtCentre at 540 × 960: the anchor (540, 960) plus (100, -50) puts the pivot at (640, 910);
// taking off half of 400 × 200 gives (440, 810), and the scale of 0.5 gives (220, 405).
// StretchedWithInsets: 1080 - 200 is 880 units or 440 pixels, with 100 units left free on either
// side, hence x = 50.
INSTANTIATE_TEST_SUITE_P(Widgets, Layout,
                         ::testing::Values(LayoutCase{"StretchedFull",
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {0, 0},
                                                      false,
                                                      {0, 0, 540, 960},
                                                      {0, 0, 1080, 1080}},
                                           LayoutCase{"StretchedWithInsets",
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {-200, -100},
                                                      false,
                                                      {50, 25, 440, 910},
                                                      {75, 37.5f, 930, 1005}},
                                           LayoutCase{"PointAtCentre",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {100, -50},
                                                      {400, 200},
                                                      false,
                                                      {220, 405, 200, 100},
                                                      {465, 427.5f, 300, 150}},
                                           LayoutCase{"PointTopLeftPivotTopLeft",
                                                      {0, 1},
                                                      {0, 1},
                                                      {0, 1},
                                                      {20, -30},
                                                      {300, 100},
                                                      false,
                                                      {10, 895, 150, 50},
                                                      {15, 982.5f, 225, 75}},
                                           LayoutCase{"StretchedAlongTheBottom",
                                                      {0, 0},
                                                      {1, 0},
                                                      {0.5f, 0},
                                                      {0, 40},
                                                      {-100, 120},
                                                      false,
                                                      {25, 20, 490, 60},
                                                      {37.5f, 30, 1005, 90}},
                                           LayoutCase{"QuarterOfAParent",
                                                      {0.5f, 0},
                                                      {1, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {0, 0},
                                                      true,
                                                      {270, 330, 150, 150},
                                                      {540, 315, 225, 225}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Widgets, TransformScaleScalesAboutThePivot) {
  // A popup animating its scale: the rectangle shrinks toward its pivot, the layout values stay.
  UiRun run;
  engine::Canvas& canvas = run.MakeCanvas("Canvas", 0);
  engine::SceneObject& o = run.World().Create("Popup", &canvas.Object());
  auto& rt = UiRun::Place(o, {0, 0}, {400, 200});
  o.GetTransform().LocalScale({0.5f, 0.5f, 1});
  // 400 × 200 units are 200 × 100 pixels at canvas scale 0.5, and the transform halves them again
  // to 100 × 50. The pivot stays at the window centre (270, 480), so the corner is (220, 455). No
  // frame runs between placing and reading.
  ExpectRect(rt.ScreenRect(), {220, 455, 100, 50}, "540x960");
  EXPECT_EQ(rt.Size(), Vec2(400, 200));
}

}  // namespace
