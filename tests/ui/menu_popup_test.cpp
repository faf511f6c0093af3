// Menus over menus: the one beneath shows nothing of itself around the one on top, and comes back when the
// top one has closed.
#include "ui/menu_popup.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "support/test_app.h"
#include "ui/settings_popup.h"
#include "ui/stage_select_popup.h"

namespace {

bool PanelShown(const velmora::PopupBase& popup) {
  for (const engine::SceneObject* child : popup.Object().Children())
    if (child->ActiveSelf()) return true;
  return false;
}

TEST(MenuPopup, AMenuOpenedOverAnotherHidesThePanelBeneathUntilItCloses) {
  testing_support::TestApp app;
  velmora::StageSelectPopup* beneath = velmora::StageSelectPopup::OpenOver(nullptr);
  ASSERT_NE(beneath, nullptr);
  app.Frames(30);
  ASSERT_TRUE(PanelShown(*beneath));
  velmora::SettingsPopup* top = velmora::SettingsPopup::OpenOver();
  ASSERT_NE(top, nullptr);
  engine::Ref<velmora::SettingsPopup> alive(top);
  app.Frames(30);
  EXPECT_FALSE(PanelShown(*beneath)) << "covered by the settings";
  EXPECT_TRUE(PanelShown(*top));
  top->CloseThen(nullptr);
  app.Frame();
  EXPECT_TRUE(PanelShown(*beneath)) << "shown again as soon as the top one starts closing";
  app.Frames(60);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(PanelShown(*beneath));
}

}  // namespace
