// Opening and closing popups: the one-shot and persistent notifications, auto-destruction, and the open/close
// animations driving them through the real frame loop, with the popup faded by its CanvasGroup.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/widgets/canvas_group.h"
#include "support/test_app.h"
#include "ui/popup_utility.h"
#include "ui/test_popups.h"

namespace {

using popup_test::KeptTestPopup;
using popup_test::NormalTestPopup;
using testing_support::TestApp;
using velmora::PopupBase;
using velmora::PopupUtility;

// Exercises PopupBase with two small popups, NormalTestPopup, which destroys itself on closing,
// and KeptTestPopup, which stays. Some tests call OnOpen and OnClose directly to check the
// callbacks alone; others let the animator reach those calls by running frames. The callbacks
// write names into calls, so a test can compare both which ones ran and in what order.
class PopupBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.Started()) << app.Error();
    // The templates have to be registered before Create, which builds the popups from them.
    popup_test::AddPopupTemplates();
  }
  template <class T>
  T& Create() {
    T* popup = PopupUtility::CreatePopup<T>();
    EXPECT_NE(popup, nullptr);
    return *popup;
  }
  /// Records every notification as "<name>".
  PopupBase::Callback Record(const std::string& name) {
    // The name is captured by copy, since the popup keeps the callback after this function
    // returns.
    return [this, name](PopupBase&) { calls.push_back(name); };
  }

  TestApp app{"", 540, 960, popup_test::Registry()};
  std::vector<std::string> calls;
};

TEST_F(PopupBaseTest, LaterOneShotCallbackReplacesAnEarlierOneAndFiresOnce) {
  auto& popup = Create<KeptTestPopup>();
  popup.onOpen = Record("onOpen");
  popup.Open(Record("a"));
  popup.Open(Record("b"));
  // Called directly, without the animation, so only the stored callbacks matter. The one-shot runs
  // before the persistent one.
  popup.OnOpen();
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "onOpen"}));
  calls.clear();
  popup.OnOpen();
  EXPECT_EQ(calls, (std::vector<std::string>{"onOpen"}))
      << "the persistent callback stays, the one-shot is gone";
}

TEST_F(PopupBaseTest, ThrowingCallbackStopsTheNotification) {
  auto& popup = Create<NormalTestPopup>();
  engine::Ref<NormalTestPopup> alive(&popup);
  int oneShotCalls = 0;
  popup.Open([&](PopupBase&) {
    // Throws on the first call only, so the second OnOpen shows whether the callback was still
    // stored.
    if (++oneShotCalls == 1) throw std::runtime_error("first");
  });
  popup.onOpen = Record("onOpen");
  EXPECT_THROW(popup.OnOpen(), std::runtime_error);
  // The one-shot threw before the persistent callback had its turn, so nothing was recorded.
  EXPECT_TRUE(calls.empty());
  popup.OnOpen();
  EXPECT_EQ(oneShotCalls, 2) << "a one-shot callback that throws stays stored";

  // A NormalTestPopup would normally go when it closes; the throw leaves OnClose before that step.
  popup.onClose = [](PopupBase&) { throw std::runtime_error("close"); };
  EXPECT_THROW(popup.OnClose(), std::runtime_error);
  EXPECT_TRUE(alive) << "a popup whose closed callback throws is not destroyed";
}

struct CloseCase {
  const char* name;
  bool autoDestroy;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class PopupCloseThroughAnimation : public PopupBaseTest, public ::testing::WithParamInterface<CloseCase> {
 protected:
  // Returns the shared base type, so one test body covers both kinds.
  PopupBase& CreateParam() {
    if (GetParam().autoDestroy) return Create<NormalTestPopup>();
    return Create<KeptTestPopup>();
  }
};

TEST_P(PopupCloseThroughAnimation, EndEventsNotifyOnceAndAutoDestroyDecidesTheRest) {
  PopupBase& created = CreateParam();
  engine::Ref<PopupBase> popup(&created);
  popup->onOpen = Record("open");
  popup->onClose = Record("close");
  auto* group = popup->Object().Get<engine::CanvasGroup>();

  popup->Open(Record("oneShot"));
  app.Frames(6);  // 0.1 s into the 0.2 s open animation
  EXPECT_TRUE(calls.empty());
  // Wide bounds on purpose: they show that the fade is under way without fixing its exact curve.
  EXPECT_GT(group->alpha, 0.2f);
  EXPECT_LT(group->alpha, 0.95f);
  EXPECT_LT(popup->GetTransform().LocalScale().x, 1.0f);
  app.Frames(30);
  // The 30 frames run well past the end of the animation, so a repeated notification would add
  // further entries.
  EXPECT_EQ(calls, (std::vector<std::string>{"oneShot", "open"}));
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_FLOAT_EQ(popup->GetTransform().LocalScale().x, 1);

  calls.clear();
  popup->Close();
  app.Frames(30);
  EXPECT_EQ(calls, (std::vector<std::string>{"close"}));
  EXPECT_EQ(static_cast<bool>(popup), !GetParam().autoDestroy);
  // Popup and group no longer exist in the self-destroying case, so the test has to end before it
  // reads them.
  if (GetParam().autoDestroy) return;

  EXPECT_FLOAT_EQ(group->alpha, 0) << "a closed popup that stays is invisible";
  calls.clear();
  popup->Open();
  app.Frames(30);
  // The one-shot from the first opening is used up, so only the persistent callback reports.
  EXPECT_EQ(calls, (std::vector<std::string>{"open"})) << "it opens again";
}

INSTANTIATE_TEST_SUITE_P(AutoDestroy, PopupCloseThroughAnimation,
                         ::testing::Values(CloseCase{"Kept", false}, CloseCase{"Destroyed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupBaseTest, PopupIsInvisibleUntilOpenedThenFadesIn) {
  std::vector<uint8_t> rgba;
  auto centre = [&] {
    EXPECT_TRUE(app.App().Device().ReadPixels(rgba));
    // The middle pixel of the 540 by 960 picture: 480 full rows of 540 pixels plus 270, times 4
    // bytes each, gives byte 1037880.
    size_t i = (480u * 540u + 270u) * 4u;
    return static_cast<int>(rgba[i]) + rgba[i + 1] + rgba[i + 2];
  };
  // The empty picture is measured first and serves as the reference for a popup that must not show
  // yet.
  app.DrawEveryFrame().Frame();
  const int background = centre();

  auto& popup = Create<NormalTestPopup>();
  for (int frame = 0; frame < 5; ++frame) {
    app.Frame();
    EXPECT_EQ(centre(), background) << "frame " << frame << " after creation";
  }
  popup.Open();
  app.Frames(6);
  const int halfway = centre();
  EXPECT_GT(halfway, background + 100);
  // The three channels add up to 765 at pure white, so staying under 750 means the panel is not
  // yet opaque.
  EXPECT_LT(halfway, 3 * 250);
  app.Frames(30);
  // 762 of 765 leaves one step per channel for rounding.
  EXPECT_GE(centre(), 3 * 254) << "fully open, the white panel shows as authored";
}

TEST_F(PopupBaseTest, PopupWithoutAWiredAnimatorNeverOpensButKeepsItsCallback) {
  // Replaces the template registered in SetUp, so it must come before Create.
  engine::Resources::AddText("Popup/KeptTestPopup.json", popup_test::PopupTemplate("KeptTestPopup", false));
  auto& popup = Create<KeptTestPopup>();
  popup.Open(Record("oneShot"));
  app.Frames(30);
  EXPECT_TRUE(calls.empty());
  // The object does have an animator, but the popup's own reference to it is unset, so Open cannot
  // trigger it.
  EXPECT_FALSE(popup.Object().Get<engine::Animator>()->IsTriggerSet("open"));
  // Stands in for the animation's end and shows that Open stored the callback all the same.
  popup.OnOpen();
  EXPECT_EQ(calls, (std::vector<std::string>{"oneShot"}));

  // The accessor finds the animator on the popup's own object, and from then on the popup plays.
  ASSERT_EQ(popup.Animator(), popup.Object().Get<engine::Animator>());
  popup.Close();
  EXPECT_TRUE(popup.Animator()->IsTriggerSet("close"));
}

TEST_F(PopupBaseTest, AddingAPopupComponentNamesTheObjectAndAddsAnAnimator) {
  engine::SceneObject& object = app.World().Create("Anything");
  // Adding the component is enough for both effects; no template, Initialize call or frame is
  // involved.
  object.Add<NormalTestPopup>();
  EXPECT_EQ(object.Name(), "NormalTestPopup") << "the name its template must be stored under";
  EXPECT_NE(object.Get<engine::Animator>(), nullptr);
}

}  // namespace
