// Pointer routing through the real frame loop: which widget hears which event, in which order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/button.h"
#include "engine/widgets/event_system.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "widgets_fixture.h"

namespace {

using engine::Vec2;
using widgets_test::ReplayLine;
using widgets_test::UiRun;

// Records the name of each pointer event in order of arrival, so a test can compare a whole
// sequence at once. It implements all six handlers, which makes an unexpected event visible as an
// extra entry.
class Spy : public engine::Component,
            public engine::IPointerDownHandler,
            public engine::IPointerUpHandler,
            public engine::IPointerClickHandler,
            public engine::IBeginDragHandler,
            public engine::IDragHandler,
            public engine::IEndDragHandler {
 public:
  void OnPointerDown(const engine::PointerEventData&) override { calls.push_back("down"); }
  void OnPointerUp(const engine::PointerEventData&) override { calls.push_back("up"); }
  void OnPointerClick(const engine::PointerEventData&) override { calls.push_back("click"); }
  void OnBeginDrag(const engine::PointerEventData&) override { calls.push_back("begin"); }
  void OnDrag(const engine::PointerEventData& e) override {
    calls.push_back("drag");
    // Overwritten by each drag, so it holds the delta of the latest one.
    lastDelta = e.delta;
  }
  void OnEndDrag(const engine::PointerEventData& e) override {
    calls.push_back("end");
    // Keeps the flag as it was during the call, to show that the drag still counts as running when
    // its end is announced.
    endedDragging = e.dragging;
  }
  std::vector<std::string> calls;
  Vec2 lastDelta;
  bool endedDragging = false;
};

using Calls = std::vector<std::string>;

// At 540 × 960 the canvas scale is 0.5: A spans x 45..245 and B x 295..495, both y 380..580 from the top.
// The drag threshold is 10 reference pixels, 5 window pixels here.
struct SequenceCase {
  // One gesture and the exact calls it must cause on A and B; an empty list means that the target
  // hears nothing.
  const char* name;
  std::vector<ReplayLine> replay;
  Calls a, b;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class PointerSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(PointerSequence, ReachesTheTargetsInOrder) {
  const SequenceCase& c = GetParam();
  UiRun run(c.replay);
  engine::Canvas& canvas = run.MakeCanvas("Canvas", 0);
  // At scale 0.5, 250 units left of centre are 125 pixels: 270 - 125 = 145, the x where most
  // replays press.
  auto& a = run.MakeImage("A", canvas.Object(), {-250, 0}, {400, 400}).Add<Spy>();
  auto& b = run.MakeImage("B", canvas.Object(), {250, 0}, {400, 400}).Add<Spy>();
  // A label over A that is not a raycast target must not swallow the press.
  run.World().Create("Label", &a.Object()).Add<engine::Text>().text = "A";
  // The longest replay ends at frame 5, so these frames cover it and would also show a stray late
  // event.
  run.Frames(8);
  EXPECT_EQ(a.calls, c.a);
  EXPECT_EQ(b.calls, c.b);
}

// The wobble of 3 and 2 pixels is a distance of about 3.6, under the threshold of 5, so it still
// clicks. A move of 30 pixels passes it, and that same move yields both "begin" and "drag". Once a
// drag has begun, releasing over A gives no click. In ReleasedOnAnotherTarget A still gets its
// "up", B gets nothing, and the jump to B starts no drag because no move event comes between.
INSTANTIATE_TEST_SUITE_P(
    Widgets, PointerSequence,
    ::testing::Values(
        SequenceCase{"Tap", {{1, "down", 145, 480}, {2, "up", 145, 480}}, {"down", "up", "click"}, {}},
        SequenceCase{"SmallWobbleStillClicks",
                     {{1, "down", 145, 480}, {2, "move", 148, 482}, {3, "up", 148, 482}},
                     {"down", "up", "click"},
                     {}},
        SequenceCase{"DragPastThreshold",
                     {{1, "down", 145, 480},
                      {2, "move", 175, 480},
                      {3, "move", 205, 470},
                      {4, "move", 215, 470},
                      {5, "up", 215, 470}},
                     {"down", "begin", "drag", "drag", "drag", "up", "end"},
                     {}},
        SequenceCase{
            "DragBackOntoThePressedTargetDoesNotClick",
            {{1, "down", 145, 480}, {2, "move", 200, 480}, {3, "move", 145, 480}, {4, "up", 145, 480}},
            {"down", "begin", "drag", "drag", "up", "end"},
            {}},
        SequenceCase{
            "ReleasedOnAnotherTarget", {{1, "down", 145, 480}, {2, "up", 395, 480}}, {"down", "up"}, {}},
        SequenceCase{"PressOnNothing", {{1, "down", 270, 100}, {2, "up", 145, 480}}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Widgets, CancelEndsTheDragWithoutAClick) {
  UiRun run({{1, "down", 145, 480}, {2, "move", 200, 480}});
  engine::Canvas& canvas = run.MakeCanvas("Canvas", 0);
  auto& a = run.MakeImage("A", canvas.Object(), {-250, 0}, {400, 400}).Add<Spy>();
  // Runs the press and the move; the replay has no release, so the drag is still open when the
  // cancel arrives.
  run.Frames(3);
  engine::InputEvent cancel;
  cancel.type = engine::InputEvent::Type::PointerCancel;
  cancel.position = {200, 480};
  // Fed in directly, because the replay lines carry only down, move and up.
  engine::EventSystem::Current().Process({cancel});
  EXPECT_EQ(a.calls, (Calls{"down", "begin", "drag", "up", "end"}));
  EXPECT_TRUE(a.endedDragging);
  // The single move goes from x 145 to 200, so its delta is the full 55 pixels, and the cancel
  // adds no further drag to overwrite it.
  EXPECT_EQ(a.lastDelta, Vec2(55, 0));  // screen y points up, so a horizontal drag has no y
}

TEST(Widgets, TheHighestDrawingOrderTakesThePress) {
  // Two identical taps at the centre: the first meets the original order, the second the changed
  // one.
  UiRun run({{1, "down", 270, 480}, {2, "up", 270, 480}, {3, "down", 270, 480}, {4, "up", 270, 480}});
  // Created first but drawn last: order, not creation, decides.
  engine::Canvas& high = run.MakeCanvas("High", 10);
  engine::Canvas& low = run.MakeCanvas("Low", 0);
  auto& top = run.MakeImage("Top", high.Object(), {0, 0}, {600, 600}).Add<Spy>();
  auto& under = run.MakeImage("Under", low.Object(), {0, 0}, {600, 600}).Add<Spy>();
  // Inside one canvas the later sibling is drawn over the earlier one.
  auto& covered = run.MakeImage("Covered", low.Object(), {0, 0}, {600, 600}).Add<Spy>();
  // Frames are numbered from 0, so three of them play frames 0 to 2, the first tap only. The
  // second press waits in frame 3.
  run.Frames(3);
  EXPECT_EQ(top.calls, (Calls{"down", "up", "click"}));
  EXPECT_TRUE(under.calls.empty());
  EXPECT_TRUE(covered.calls.empty());

  // Below Low's 0, so the second tap must land in Low, on Covered, the later of its two siblings.
  high.sortingOrder = -1;
  run.Frames(2);
  // Still the three calls of the first tap: Top hears nothing of the second.
  EXPECT_EQ(top.calls.size(), 3u);
  EXPECT_EQ(covered.calls, (Calls{"down", "up", "click"}));
  EXPECT_TRUE(under.calls.empty());
}

TEST(Widgets, ButtonClicksOnlyWhileInteractable) {
  // Three taps on the button's label, which is a raycast target: its press goes to the button above it.
  UiRun run({{1, "down", 270, 480}, {2, "up", 270, 480}, {3, "down", 270, 480}, {4, "up", 270, 480}});
  engine::Canvas& canvas = run.MakeCanvas("Canvas", 0);
  engine::SceneObject& o = run.MakeImage("Button", canvas.Object(), {0, 0}, {400, 160});
  auto& button = o.Add<engine::Button>();
  engine::SceneObject& label = run.World().Create("Label", &o);
  // Anchors from 0 to 1 with no extra size stretch the label over the whole button, so both taps
  // hit the label first.
  UiRun::Place(label, {0, 0}, {0, 0}, {0, 0}, {1, 1});
  label.Add<engine::Text>().raycastTarget = true;
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });

  // Covers the first tap, in frames 1 and 2; the button is enabled again before the second one
  // arrives in frame 3.
  button.interactable = false;
  run.Frames(3);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(engine::EventSystem::Current().Selected(), nullptr) << "a disabled button cannot be selected";

  button.interactable = true;
  run.Frames(2);
  EXPECT_EQ(clicks, 1);

  // Selected by the tap, so Enter submits it; Space too.
  engine::EventSystem::Current().Process({{engine::InputEvent::Type::KeyDown, {}, engine::kKeyReturn, {}},
                                          {engine::InputEvent::Type::KeyDown, {}, engine::kKeySpace, {}}});
  // One click from the tap and one for each of the two keys.
  EXPECT_EQ(clicks, 3);
}

TEST(Widgets, InputFieldEditsIntegersAndReportsTheEnd) {
  UiRun run({{1, "down", 270, 480}, {2, "up", 270, 480}});
  engine::Canvas& canvas = run.MakeCanvas("Canvas", 0);
  engine::SceneObject& o = run.MakeImage("Field", canvas.Object(), {0, 0}, {600, 120});
  auto& field = o.Add<engine::InputField>();
  field.contentType = engine::InputContentType::IntegerNumber;
  engine::SceneObject& label = run.World().Create("Text", &o);
  UiRun::Place(label, {0, 0}, {0, 0}, {0, 0}, {1, 1});
  field.textComponent = &label.Add<engine::Text>();
  std::vector<std::string> submitted, ended;
  field.onSubmit.AddListener([&](const std::string& t) { submitted.push_back(t); });
  field.onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
  run.Frames(3);
  // The tap alone must start editing, since the text events below go to the field being edited.
  ASSERT_TRUE(field.IsEditing());

  using T = engine::InputEvent::Type;
  // Step by step: "-1a2" drops the letter and gives -12; the second minus is refused away from the
  // start; the Space key changes nothing; "3" gives -123; Left puts the caret before the 3, and
  // Backspace removes the 2, leaving -13.
  engine::EventSystem::Current().Process({{T::Text, {}, 0, "-1a2"},
                                          {T::Text, {}, 0, "-"},
                                          {T::KeyDown, {}, engine::kKeySpace, {}},
                                          {T::Text, {}, 0, "3"},
                                          {T::KeyDown, {}, engine::kKeyLeft, {}},
                                          {T::KeyDown, {}, engine::kKeyBackspace, {}}});
  EXPECT_EQ(field.text, "-13");
  EXPECT_TRUE(ended.empty()) << "Space inside a field is typing, not a submit";
  // The label is compared only after another frame, which lets the field pass its text on to
  // textComponent.
  run.Frames(1);
  EXPECT_EQ(label.Get<engine::Text>()->text, "-13");

  // Enter must report the text once to each listener and also leave editing mode.
  engine::EventSystem::Current().Process({{T::KeyDown, {}, engine::kKeyReturn, {}}});
  EXPECT_EQ(submitted, (std::vector<std::string>{"-13"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"-13"}));
  EXPECT_FALSE(field.IsEditing());
}

TEST(Widgets, ScrollViewFollowsTheDragThenCoastsAndSpringsBack) {
  // A 400-unit window over 1200 units of content; the pointer pulls the content up by 300 units (150 px).
  std::vector<ReplayLine> replay = {{1, "down", 270, 480}};
  // Six moves of 25 pixels in frames 2 to 7 bring the pointer from y 480 to 330.
  for (int i = 1; i <= 6; ++i) replay.push_back({1 + i, "move", 270, 480.0f - 25 * i});
  replay.push_back({8, "up", 270, 330});
  UiRun run(replay);
  engine::Canvas& canvas = run.MakeCanvas("Canvas", 0);
  engine::SceneObject& view = run.MakeImage("View", canvas.Object(), {0, 0}, {600, 400});
  auto& scroll = view.Add<engine::ScrollView>();
  // With this axis off, x must stay exactly 0 below.
  scroll.horizontal = false;
  engine::SceneObject& content = run.World().Create("Content", &view);
  auto& rt = UiRun::Place(content, {0, 0}, {0, 1200}, {0, 1}, {1, 1});
  // Anchor and pivot both sit at the top edge, so an anchored y of 0 shows the top of the content
  // and a larger y moves it up.
  rt.pivot = {0.5f, 1};
  scroll.content = &rt;

  // Stops after frame 7, the last move, with the pointer still held: 150 pixels at scale 0.5 are
  // 300 units. The release follows in frame 8, within the next batch.
  run.Frames(8);
  EXPECT_NEAR(rt.anchoredPosition.y, 300, 0.01f);  // 1:1 with the pointer while held, from the press on
  EXPECT_EQ(rt.anchoredPosition.x, 0);
  ASSERT_GT(scroll.velocity.y, 100);
  run.Frames(10);
  EXPECT_GT(rt.anchoredPosition.y, 300) << "inertia carries the content on after the release";

  // Flung far past the end, it comes back to rest with its bottom at the window's bottom (800 units up).
  scroll.velocity = {0, 20000};
  // Leaves time for the overshoot and the return. The limit is 1200 - 400 = 800 units, and the
  // velocity must end at exactly 0, not merely become small.
  run.Frames(180);
  EXPECT_NEAR(rt.anchoredPosition.y, 800, 1);
  EXPECT_EQ(scroll.velocity.y, 0);
}

TEST(Widgets, AMouseWheelOverAScrollViewMovesItsContentANotchAtATimeUpToItsEnds) {
  UiRun run;
  engine::Canvas& canvas = run.MakeCanvas("Canvas", 0);
  engine::SceneObject& view = run.MakeImage("View", canvas.Object(), {0, 0}, {600, 400});
  auto& scroll = view.Add<engine::ScrollView>();
  scroll.horizontal = false;
  engine::SceneObject& content = run.World().Create("Content", &view);
  auto& rt = UiRun::Place(content, {0, 0}, {0, 700}, {0, 1}, {1, 1});
  rt.pivot = {0.5f, 1};
  scroll.content = &rt;
  run.Frames(2);
  // Sends one wheel event at a window position and runs a frame, so each step is measured after
  // the view has updated.
  auto wheel = [&](float x, float y, float notches) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::Scroll;
    e.position = {x, y};
    e.scroll = {0, notches};
    engine::EventSystem::Current().Process({e});
    run.Frames(1);
  };
  struct Step {
    float x, notches, expected;  // the content's anchored y after the turn
  };
  // 700 units of content over a 400-unit window: 300 of scroll, 120 a notch; toward the player shows more.
  for (Step s : {Step{270, -1, 120}, Step{270, -1, 240}, Step{270, -1, 300}, Step{270, 2, 60},
                 Step{270, 5, 0}, Step{10, -1, 0}}) {  // the last one turns the wheel beside the view
    // The third notch would reach 360 and stops at 300; two notches back give 300 - 240 = 60; five
    // more stop at 0. The view is 300 pixels wide, x 120 to 420, so the last step at x 10 misses
    // it and the content stays at 0 instead of moving to 120.
    wheel(s.x, 480, s.notches);
    EXPECT_NEAR(rt.anchoredPosition.y, s.expected, 0.01f) << s.notches;
  }
}

}  // namespace
