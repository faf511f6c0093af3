// Each popup template drawn open over a plain screen: the backdrop dims the screen around a cream panel.
// The pictures are written to the test folder (popup-<name>.png) for a person to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "support/test_app.h"
#include "ui/debug_popup.h"
#include "ui/popup_base.h"
#include "ui/popup_utility.h"
#include "ui/simple_message_popup.h"
#include "ui/simple_popup.h"
#include "ui/simple_two_select_popup.h"

namespace {

using namespace velmora;

struct Pixel {
  int r, g, b;
};

Pixel At(const std::vector<uint8_t>& rgba, int width, int x, int yFromTop) {
  const size_t i = (static_cast<size_t>(yFromTop) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

TEST(PopupLook, EveryTemplateOpensAsACreamPanelOverADimmedScreen) {
  struct Case {
    const char* name;
    std::function<PopupBase*()> open;
  };
  const std::vector<Case> cases = {
      {"SimplePopup",
       [] {
         SimplePopup* p = SimplePopup::Create("Well done!", "You found every apple in the meadow.");
         p->Open();
         return p;
       }},
      {"SimpleMessagePopup",
       [] {
         return SimpleMessagePopup::Show("Stage missing", "Stage 4 could not be loaded. Please reinstall.");
       }},
      {"SimpleTwoSelectPopup",
       [] {
         auto* p = PopupUtility::CreatePopup<SimpleTwoSelectPopup>();
         p->title->text = "Start over?";
         p->message->text = "Your apples stay in the basket.";
         p->Open();
         return p;
       }},
      {"DebugPopup",
       [] {
         auto* p = PopupUtility::CreatePopup<DebugPopup>();
         p->Open();
         return p;
       }},
  };
  for (const Case& c : cases) {
    testing_support::TestApp app;
    ASSERT_NE(c.open(), nullptr) << c.name;
    app.DrawEveryFrame().Frames(30);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(app.App().Device().ReadPixels(rgba));
    app.App().Device().SavePng(::testing::TempDir() + "popup-" + c.name + ".png");
    const int w = app.App().Device().Width();
    // Outside the panel the empty screen's background is dimmed to about half.
    std::vector<uint8_t> plain;
    Pixel corner = At(rgba, w, 4, 4);
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 255 / 2) << c.name << " corner is not dimmed";
    // Inside, between the title and the buttons, the panel is cream: bright, red above blue.
    Pixel panel = At(rgba, w, w / 2 - 180, app.App().Device().Height() / 2 + 10);
    EXPECT_GT(panel.r, 230) << c.name;
    EXPECT_GT(panel.r, panel.b + 10) << c.name;
  }
}

}  // namespace
