// The simple, message and two-choice popups built from their shipped templates: filling, layers, closing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/scene_object.h"
#include "support/test_app.h"
#include "ui/popup_utility.h"
#include "ui/simple_message_popup.h"
#include "ui/simple_popup.h"
#include "ui/simple_two_select_popup.h"

namespace {

using testing_support::TestApp;
using velmora::PopupType;
using velmora::PopupUtility;
using velmora::SimpleMessagePopup;
using velmora::SimplePopup;
using velmora::SimpleTwoSelectPopup;

// Creates each popup through its public entry point, checks the filled texts and the layer it is
// parented to, then clicks its buttons and lets frames run until it closes. SimplePopup::Create
// only fills the popup and leaves opening to the caller, while SimpleMessagePopup::Show also opens
// it. A closed popup is destroyed, so tests that close one hold it in a Ref, which then turns
// false.
TEST(SimplePopup, CreateHidesTheTitleBarWithoutATitleAndAlwaysFillsTheBody) {
  struct Case {
    std::optional<std::string> title;
    bool barShown;
  };
  // An empty title counts the same as an absent one.
  for (const Case& c : {Case{"Well done", true}, Case{"", false}, Case{std::nullopt, false}}) {
    TestApp app;
    SimplePopup* popup = SimplePopup::Create(c.title, "Pull back and let go.");
    ASSERT_NE(popup, nullptr);
    // The bar is the parent of the title text, so hiding it hides the text with it.
    EXPECT_EQ(popup->title->Object().Parent()->ActiveSelf(), c.barShown) << c.title.value_or("(absent)");
    if (c.barShown) {
      EXPECT_EQ(popup->title->text, *c.title);
    }
    EXPECT_EQ(popup->body->text, "Pull back and let go.");
    EXPECT_TRUE(popup->IsInitialized());
    // Compared by address: asking for the root again returns the one the popup already sits under.
    EXPECT_EQ(popup->Object().Parent(), &PopupUtility::CreatePopupRoot(PopupType::Normal).Object());
    // Created, not opened: after a few frames the animator still rests hidden.
    app.Frames(5);
    EXPECT_EQ(popup->Animator()->CurrentStateName(), "hidden");
  }
}

TEST(SimplePopup, CloseButtonClosesAndTheClosedPopupIsGone) {
  TestApp app;
  engine::Ref<SimplePopup> popup = SimplePopup::Create("Tip", "Apples refill your life.");
  popup->Open();
  app.Frames(30);
  // The click is only meaningful on an open popup, so the test stops here if the animation has not
  // ended.
  ASSERT_EQ(popup->Animator()->CurrentStateName(), "open");
  popup->Object().Find("Panel/CloseButton")->Get<engine::Button>()->onClick.Invoke();
  app.Frames(30);
  EXPECT_FALSE(popup);
}

TEST(SimpleMessagePopup, ShowOpensAFilledPopupAboveTheOthersInTheErrorLayer) {
  TestApp app;
  // Texts, title bar and parent are checked before the first frame, so Show has to set them during
  // the call; only the animation needs frames.
  engine::Ref<SimpleMessagePopup> popup =
      SimpleMessagePopup::Show("Stage missing", "Stage 4 could not be loaded.");
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->title->text, "Stage missing");
  EXPECT_TRUE(popup->title->Object().Parent()->ActiveSelf());
  EXPECT_EQ(popup->message->text, "Stage 4 could not be loaded.");
  EXPECT_EQ(popup->closeText->text, "OK");
  engine::Canvas& root = PopupUtility::CreatePopupRoot(PopupType::Error);
  EXPECT_EQ(popup->Object().Parent(), &root.Object());
  EXPECT_EQ(root.sortingOrder, 149);
  app.Frames(30);
  EXPECT_EQ(popup->Animator()->CurrentStateName(), "open");

  popup->closeButton->onClick.Invoke();
  app.Frames(30);
  EXPECT_FALSE(popup);
}

TEST(SimpleMessagePopup, ShowWithoutATitleHidesTheTitleBar) {
  TestApp app;
  SimpleMessagePopup* popup = SimpleMessagePopup::Show("", "Something went wrong.");
  ASSERT_NE(popup, nullptr);
  // Holds without a frame having run, so the bar does not flash up first.
  EXPECT_FALSE(popup->title->Object().Parent()->ActiveSelf());
  EXPECT_EQ(popup->message->text, "Something went wrong.");
}

TEST(SimpleMessagePopup, InitializeWiresTheCloseButtonOnceAndToleratesNone) {
  TestApp app;
  SimpleMessagePopup* popup = PopupUtility::CreatePopup<SimpleMessagePopup>();
  ASSERT_NE(popup, nullptr);
  popup->Initialize();  // already initialised by CreatePopup: a second call adds nothing
  // A second listener here would make one click close the popup twice.
  EXPECT_EQ(popup->closeButton->onClick.Count(), 1u);

  // This component is added in code and has no close button assigned, so Initialize has to skip
  // the wiring and still mark the popup as initialised.
  SimpleMessagePopup& bare = app.World().Create("Bare").Add<SimpleMessagePopup>();
  bare.Initialize();
  EXPECT_TRUE(bare.IsInitialized());
}

TEST(SimpleTwoSelectPopup, LeavesTheSecondButtonToItsUserAndClosesByTheFirst) {
  TestApp app;
  engine::Ref<SimpleTwoSelectPopup> popup = PopupUtility::CreatePopup<SimpleTwoSelectPopup>();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->PopupType(), PopupType::Error);
  // Initialisation connects the close button only. Whoever creates the popup adds what the second
  // button does.
  EXPECT_EQ(popup->okButton->onClick.Count(), 0u);
  EXPECT_EQ(popup->okButtonText->text, "OK");
  EXPECT_EQ(popup->closeText->text, "Cancel");

  int chosen = 0;
  popup->okButton->onClick.AddListener([&] { ++chosen; });
  popup->Open();
  app.Frames(30);
  popup->okButton->onClick.Invoke();
  // Enough frames for a close animation to play out, so the popup still being there means that no
  // close was started.
  app.Frames(30);
  EXPECT_EQ(chosen, 1);
  EXPECT_TRUE(popup) << "the second button does not close the popup by itself";
  popup->closeButton->onClick.Invoke();
  app.Frames(30);
  EXPECT_FALSE(popup);
}

}  // namespace
