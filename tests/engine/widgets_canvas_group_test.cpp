// CanvasGroup: nested groups multiply into what their subtree draws, and a transparent or pass-through group
// lets the pointer reach what lies under it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/widgets/canvas_group.h"
#include "engine/widgets/event_system.h"
#include "widgets_fixture.h"

namespace {

using widgets_test::UiRun;

// Puts a white panel over a black background, so the red value at the centre reads directly as the
// panel's opacity: 255 is opaque and 0 is gone.
struct Scene {
  UiRun run;
  engine::SceneObject* under = nullptr;  // full-screen, in a lower canvas
  engine::SceneObject* panel = nullptr;  // white, centred, under two groups
  engine::CanvasGroup* outer = nullptr;
  engine::CanvasGroup* inner = nullptr;

  Scene() {
    run.App().DrawEveryFrame(true);
    engine::Canvas& low = run.MakeCanvas("Low", 0);
    under = &run.MakeImage("Under", low.Object(), {0, 0}, {2000, 3000});
    under->Get<engine::Image>()->color = engine::Color::Black();
    engine::Canvas& high = run.MakeCanvas("High", 1);
    engine::SceneObject& group = run.World().Create("Group", &high.Object());
    UiRun::Place(group, {0, 0}, {400, 400});
    outer = &group.Add<engine::CanvasGroup>();
    panel = &run.MakeImage("Panel", group, {0, 0}, {400, 400});
    // Sits on the panel itself while outer sits on its parent, so both apply to the panel.
    inner = &panel->Add<engine::CanvasGroup>();
  }
  int CentreRed() {
    std::vector<uint8_t> rgba;
    // A changed alpha shows only in a newly drawn frame.
    run.Frames(1);
    EXPECT_TRUE(run.App().Device().ReadPixels(rgba));
    // Rows of 540 pixels, four bytes each with red first: row 480, column 270.
    return rgba[(480u * 540u + 270u) * 4u];
  }
  engine::SceneObject* HitAtCentre() const { return engine::EventSystem::Current().Raycast({270, 480}); }
};

TEST(CanvasGroup, NestedGroupsMultiplyIntoTheirSubtree) {
  Scene s;
  EXPECT_GE(s.CentreRed(), 254);
  s.outer->alpha = 0.5f;
  s.inner->alpha = 0.5f;
  // 0.5 × 0.5 × 255 is about 64; with outer disabled only one half remains, about 128.
  EXPECT_NEAR(s.CentreRed(), 64, 3) << "white at a quarter over black";
  s.outer->Enabled(false);
  EXPECT_NEAR(s.CentreRed(), 128, 3) << "a disabled group fades nothing";
}

TEST(CanvasGroup, TransparentOrPassThroughGroupsLetThePointerThrough) {
  Scene s;
  EXPECT_EQ(s.HitAtCentre(), s.panel);
  // No frame runs before the raycast, so hit testing must use the alpha as it stands now.
  s.outer->alpha = 0;
  EXPECT_EQ(s.HitAtCentre(), s.under) << "nothing invisible can be pressed";
  s.outer->alpha = 1;
  s.inner->blocksRaycasts = false;
  EXPECT_EQ(s.HitAtCentre(), s.under);
  EXPECT_GE(s.CentreRed(), 254) << "passing the pointer through does not fade";
}

}  // namespace
