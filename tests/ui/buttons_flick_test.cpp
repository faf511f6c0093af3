// FastFlickScrollRect: which drags end in a fling, and how strong it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/time.h"
#include "engine/widgets_fixture.h"
#include "support/test_app.h"
#include "ui/fast_flick_scroll_rect.h"

namespace {

using engine::Vec2;
using velmora::FastFlickScrollRect;
using widgets_test::UiRun;

// Checks when a drag ends in a fling, at two levels: Flick calls the drag handlers by hand with
// chosen movements, while Swipe replays pointer lines through whole frames and reads the result
// with VelocityProbe. With inertia on, a drag of at least one drag event but fewer than the
// threshold gets its summed movement, release included, times the flick speed on the enabled axes.
// Otherwise the view keeps its own velocity. OnBeginDrag resets the count and the stack, so it has
// to come before the drags it belongs to.
const Vec2 kOwnVelocity{7, -3};  // stands for what the view measured during the drag

struct FlickCase {
  const char* name;
  bool horizontal, vertical, inertia;
  int threshold;
  std::vector<Vec2> drags;  // pointer movement of each drag event
  Vec2 end;                 // pointer movement of the release
  bool flings;
  // Compared only when flings is true; the other cases leave it empty and are checked against
  // kOwnVelocity.
  Vec2 velocity;
};

void PrintTo(const FlickCase& c, std::ostream* os) { *os << c.name; }

class Flick : public ::testing::TestWithParam<FlickCase> {};

TEST_P(Flick, SetsTheVelocityOnlyForShortDrags) {
  const FlickCase& c = GetParam();
  testing_support::TestApp app;
  auto& view = app.World().Create("List").Add<FastFlickScrollRect>();
  view.horizontal = c.horizontal;
  view.vertical = c.vertical;
  view.inertia = c.inertia;
  view.fastFlickThreshold = c.threshold;

  engine::PointerEventData event;
  view.OnBeginDrag(event);
  for (Vec2 d : c.drags) {
    event.delta = d;
    view.OnDrag(event);
  }
  // Set after the last OnDrag, so nothing the drags did to the velocity remains: what is found
  // after the release is either this value or the fling's.
  view.velocity = kOwnVelocity;
  event.delta = c.end;
  view.OnEndDrag(event);

  // The count covers OnDrag calls only; the release adds its movement to the sum but not to the
  // count.
  EXPECT_EQ(view.flickFrame, static_cast<int>(c.drags.size()));
  EXPECT_EQ(view.velocity, c.flings ? c.velocity : kOwnVelocity);
  EXPECT_EQ(view.deltaStack.size(), c.flings ? 0u : c.drags.size()) << "a fling empties the stack";
}

const std::vector<Vec2> kThree{{10, 4}, {20, 6}, {-5, 2}};  // sums with the end (1, 1): (26, 13)

// The factor 55 is the view's default flick speed: OneDrag gives (-30 - 4) × 55 = -1870. Reaching
// the threshold already rules a fling out, as four drags against 4 and two against 2 show. A
// release with no drag before it never flings, even though it moves by 12.
INSTANTIATE_TEST_SUITE_P(
    FastFlickScrollRect, Flick,
    ::testing::Values(
        FlickCase{"ThreeDragsHorizontal", true, false, true, 4, kThree, {1, 1}, true, {26 * 55, 0}},
        FlickCase{"ThreeDragsVertical", false, true, true, 4, kThree, {1, 1}, true, {0, 13 * 55}},
        FlickCase{"ThreeDragsBothAxes", true, true, true, 4, kThree, {1, 1}, true, {26 * 55, 13 * 55}},
        FlickCase{"OneDrag", true, true, true, 4, {{-30, 0}}, {-4, 0}, true, {-34 * 55, 0}},
        FlickCase{"FourDragsKeepTheViewsVelocity",
                  true,
                  true,
                  true,
                  4,
                  {{10, 0}, {10, 0}, {10, 0}, {10, 0}},
                  {1, 0},
                  false,
                  {}},
        FlickCase{"NoDragEvents", true, true, true, 4, {}, {12, 0}, false, {}},
        FlickCase{"InertiaOff", true, true, false, 4, kThree, {1, 1}, false, {}},
        FlickCase{"LowerThreshold", true, true, true, 2, {{10, 0}, {10, 0}}, {0, 0}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FastFlickScrollRect, ANewDragForgetsTheLastOne) {
  testing_support::TestApp app;
  auto& view = app.World().Create("List").Add<FastFlickScrollRect>();
  engine::PointerEventData event;
  event.delta = {5, 0};
  // Five drags are too many for a fling, so OnEndDrag leaves the stack full. That leftover is what
  // OnBeginDrag has to clear.
  for (int i = 0; i < 5; ++i) view.OnDrag(event);
  view.OnEndDrag(event);
  EXPECT_EQ(view.deltaStack.size(), 5u);
  view.OnBeginDrag(event);
  EXPECT_TRUE(view.deltaStack.empty());
  EXPECT_EQ(view.flickFrame, 0);
}

TEST(FastFlickScrollRect, ReadsItsSettingsAndTheScrollViewsFromATemplate) {
  testing_support::TestApp app;
  engine::Resources::AddText("Tests/FlickList.json", R"({
    "name": "List",
    "components": [ { "type": "RectTransform" },
                    { "type": "FastFlickScrollRect", "vertical": false, "fastFlickThreshold": 3,
                      "fastFlickSpeed": 40, "content": "@Content#RectTransform" } ],
    "children": [ { "name": "Content", "components": [ { "type": "RectTransform" } ] } ] })");
  auto templ = engine::Resources::Load<engine::Template>("Tests/FlickList");
  ASSERT_TRUE(templ);
  engine::SceneObject* list = app.World().Clone(*templ);
  ASSERT_NE(list, nullptr);
  auto* view = list->Get<FastFlickScrollRect>();
  ASSERT_NE(view, nullptr);
  // Both numbers differ from the defaults, so they must come from the template: elsewhere the
  // speed is 55 without being set, and three moves still fling.
  EXPECT_EQ(view->fastFlickThreshold, 3);
  EXPECT_EQ(view->fastFlickSpeed, 40.0f);
  EXPECT_FALSE(view->vertical);
  // The reference must lead to the child of this clone, found here by name.
  EXPECT_EQ(view->content.Get(), list->Find("Content")->Get<engine::RectTransform>());
}

/// Reads the list's velocity in the frame hooks: after the input phase, before the list's own late update.
class VelocityProbe : public engine::Component {
 public:
  engine::Ref<FastFlickScrollRect> view;
  std::vector<Vec2> perFrame;
  void OnFrame() override { perFrame.push_back(view->velocity); }
};

struct SwipeCase {
  const char* name;
  int moves;  // one per frame, 40 window pixels left and 10 up each
  bool flings;
};

void PrintTo(const SwipeCase& c, std::ostream* os) { *os << c.name; }

class Swipe : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(Swipe, AQuickSwipeFlingsHard) {
  const SwipeCase& c = GetParam();
  std::vector<widgets_test::ReplayLine> replay{{1, "down", 400, 480}};
  for (int i = 1; i <= c.moves; ++i) replay.push_back({1 + i, "move", 400.0f - 40 * i, 480.0f - 10 * i});
  // The press is in frame 1 and the moves start in frame 2, so three moves fill frames 2 to 4 and
  // the release falls in frame 5.
  const int release = 2 + c.moves;
  replay.push_back({release, "up", 400.0f - 40 * c.moves, 480.0f - 10 * c.moves});
  UiRun run(replay);

  // An 800 × 400 list (window x 70..470) over content three times as wide, scrolling sideways only.
  engine::Canvas& canvas = run.MakeCanvas("Canvas", 0);
  engine::SceneObject& list = run.MakeImage("List", canvas.Object(), {0, 0}, {800, 400});
  // Centred 800 to the right and 2400 wide, the content spans -400 to 2000, so its left edge
  // starts on the list's left edge.
  engine::SceneObject& content = run.MakeImage("Content", list, {800, 0}, {2400, 400});
  auto& view = list.Add<FastFlickScrollRect>();
  view.content = content.Get<engine::RectTransform>();
  view.movementType = engine::MovementType::Unrestricted;
  view.vertical = false;
  auto& probe = run.World().Create("Probe").Add<VelocityProbe>();
  probe.view = &view;
  // Frames count from 0, so one more than the release number is needed to run the release frame,
  // and the probe's index equals the frame number.
  run.Frames(release + 1);

  ASSERT_EQ(probe.perFrame.size(), static_cast<size_t>(release + 1));
  Vec2 atRelease = probe.perFrame[static_cast<size_t>(release)];
  // Three moves give 3 × -40 × 55 = -6600. The movement counts in window pixels; the canvas scale
  // of 0.5 does not enter.
  if (c.flings) {
    // Screen y points up; the release adds no movement, and the vertical part is dropped.
    EXPECT_EQ(atRelease, Vec2(-40.0f * c.moves * 55, 0));
  } else {
    EXPECT_LT(atRelease.x, 0) << "still moving the way of the swipe";
    // For six moves a fling would be -13200, so the measured speed must lie between -3300 and 0.
    EXPECT_GT(atRelease.x, -40.0f * c.moves * 55 / 4)
        << "with the speed the list measured, far below a fling";
  }
}

// The view keeps its default threshold here, and three and six moves fall on either side of it.
INSTANTIATE_TEST_SUITE_P(FastFlickScrollRect, Swipe,
                         ::testing::Values(SwipeCase{"ThreeMovesFling", 3, true},
                                           SwipeCase{"SixMovesKeepTheMeasuredSpeed", 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
