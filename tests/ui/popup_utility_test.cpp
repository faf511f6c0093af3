// Layer roots and popup creation: which root a popup lands in, how roots live across scene changes, and what
// a missing template does.
#include "ui/popup_utility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/environment.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "support/test_app.h"
#include "ui/test_popups.h"

namespace {

using popup_test::KeptAcrossScenesTestPopup;
using popup_test::NormalTestPopup;
using popup_test::TutorialTestPopup;
using popup_test::UnstoredTestPopup;
using testing_support::TestApp;
using velmora::PopupType;
using velmora::PopupUtility;

// Starts an empty world that knows the test popups and stores their templates, so that each test
// begins without any layer root.
class PopupUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an app that did
    // not start.
    ASSERT_TRUE(app.Started()) << app.Error();
    popup_test::AddPopupTemplates();
  }
  /// Swaps to an empty scene through the frame loop, as a scene load does.
  void ChangeScene() {
    // The scene is stored as text in memory, so no asset file is needed.
    engine::Resources::AddText("Tests/PopupNextScene.json", R"({ "name": "PopupNextScene" })");
    auto scene = engine::Resources::Load<engine::Template>("Tests/PopupNextScene");
    ASSERT_TRUE(scene);
    // This only asks for the scene; the swap happens inside the next frame. Afterwards pointers to
    // objects of the old scene may dangle, so tests hold a Ref across this call.
    app.World().RequestScene("PopupNextScene", scene);
    app.Frame();
    ASSERT_EQ(app.World().SceneName(), "PopupNextScene");
  }
  // Compares the whole text, not a part of it, so expected messages must match to the letter, line
  // break included.
  bool Logged(engine::LogLevel level, const std::string& text) const {
    const auto& lines = engine::Log::Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const engine::LogLine& l) { return l.level == level && l.text == text; });
  }

  // The size repeats TestApp's defaults only to reach the fourth argument, the registry with the
  // test popups' types.
  TestApp app{"", 540, 960, popup_test::Registry()};
};

// One layer with the root it should get: the object's name, the canvas's sorting order while
// PopupOrder is untouched, and whether the root outlives a scene change.
struct RootCase {
  PopupType type;
  const char* name;
  int order;
  bool keptAcrossScenes;
};
// gtest finds this by name and prints the layer in a failure message instead of the struct's raw
// bytes.
void PrintTo(const RootCase& c, std::ostream* os) { *os << c.name; }

class PopupRootLifetime : public PopupUtilityTest, public ::testing::WithParamInterface<RootCase> {};

// Within a scene a second call returns the very same canvas. After a scene change a kept layer
// returns it again, while any other layer gets a new root with the same name and order, and the
// stored entry points to the new one.
TEST_P(PopupRootLifetime, IsReusedInASceneAndReplacedAfterItUnlessKept) {
  const RootCase& c = GetParam();
  engine::Canvas& first = PopupUtility::CreatePopupRoot(c.type);
  EXPECT_EQ(&PopupUtility::CreatePopupRoot(c.type), &first);
  EXPECT_EQ(first.Object().Name(), c.name);
  EXPECT_EQ(first.sortingOrder, c.order);
  // The reference `first` is not used after the scene change, because its canvas may be destroyed
  // by then. The Ref can still be asked whether it lives.
  engine::Ref<engine::Canvas> before(&first);

  ChangeScene();
  engine::Canvas& next = PopupUtility::CreatePopupRoot(c.type);
  EXPECT_EQ(static_cast<bool>(before), c.keptAcrossScenes);
  if (c.keptAcrossScenes) {
    EXPECT_EQ(&next, before.Get());
  }
  EXPECT_EQ(next.Object().Name(), c.name);
  EXPECT_EQ(next.sortingOrder, c.order);
  EXPECT_EQ(PopupUtility::PopupRoots().at(c.type).Get(), &next);
  EXPECT_EQ(app.World().FindAll<engine::Canvas>().size(), 1u) << "one root per layer, the stale one gone";
}

// The order is a base of 50 plus the layer's own offset: Normal 50 + 0, Dialog 50 + 2, Error 50 +
// 99. The last case casts a bare 1 and gets a root named by that number, at 50 + 1.
INSTANTIATE_TEST_SUITE_P(
    Layers, PopupRootLifetime,
    ::testing::Values(RootCase{PopupType::Normal, "NormalPopupRoot", 50, false},
                      RootCase{PopupType::Dialog, "DialogPopupRoot", 52, false},
                      RootCase{PopupType::Error, "ErrorPopupRoot", 149, false},
                      RootCase{PopupType::Tutorial, "TutorialPopupRoot", 150, false},
                      RootCase{PopupType::DontDestroy, "DontDestroyPopupRoot", 100, true},
                      RootCase{static_cast<PopupType>(1), "1PopupRoot", 51, false}),
    [](const auto& info) {
      // gtest allows only letters, digits and underscores in these names, and they must be unique.
      // The part before "Popup" serves: "NormalPopupRoot" gives "Normal", "1PopupRoot" gives "1".
      return std::string(info.param.name).substr(0, std::string(info.param.name).find("Popup"));
    });

// PopupOrder replaces the base of 50 and keeps the layers' distances: Normal is 10 + 0, Error 10 +
// 99 = 109. It is set while no root exists; a change after that is not covered here.
TEST_F(PopupUtilityTest, PopupOrderSetBeforeAnyRootOffsetsEveryLayer) {
  PopupUtility::PopupOrder() = 10;
  EXPECT_EQ(PopupUtility::CreatePopupRoot(PopupType::Normal).sortingOrder, 10);
  EXPECT_EQ(PopupUtility::CreatePopupRoot(PopupType::Error).sortingOrder, 109);
}

// Initialisation happens inside CreatePopup, once and before any frame runs.
TEST_F(PopupUtilityTest, CreatesAnInitialisedClosedPopupUnderItsLayerRoot) {
  NormalTestPopup* popup = PopupUtility::CreatePopup<NormalTestPopup>();
  ASSERT_NE(popup, nullptr);
  engine::Canvas& root = PopupUtility::CreatePopupRoot(PopupType::Normal);
  EXPECT_EQ(popup->Object().Parent(), &root.Object());
  EXPECT_EQ(popup->Object().Name(), "NormalTestPopup");
  EXPECT_EQ(popup->initializeCalls, 1);
  EXPECT_TRUE(popup->IsInitialized());

  app.Frames(30);
  EXPECT_EQ(popup->Animator()->CurrentStateName(), "hidden") << "the factory never opens a popup";
  // Roots are reused but popups are not: a second call for the same type makes a sibling under the
  // same root.
  NormalTestPopup* second = PopupUtility::CreatePopup<NormalTestPopup>();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, popup);
  EXPECT_EQ(root.Object().Children().size(), 2u);
}

// The Tutorial layer has a root of its own at order 150 when CreatePopupRoot is asked for it, but
// CreatePopup puts a tutorial popup under the Normal root at 50 and makes no Tutorial root.
TEST_F(PopupUtilityTest, TutorialPopupsShareTheNormalRoot) {
  TutorialTestPopup* popup = PopupUtility::CreatePopup<TutorialTestPopup>();
  ASSERT_NE(popup, nullptr);
  const engine::SceneObject* parent = popup->Object().Parent();
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->Name(), "NormalPopupRoot");
  EXPECT_EQ(parent->Get<engine::Canvas>()->sortingOrder, 50);
  EXPECT_FALSE(PopupUtility::PopupRoots().contains(PopupType::Tutorial));
  EXPECT_EQ(app.World().FindObject("TutorialPopupRoot"), nullptr);
}

TEST_F(PopupUtilityTest, PopupInTheKeptLayerSurvivesASceneChange) {
  KeptAcrossScenesTestPopup* created = PopupUtility::CreatePopup<KeptAcrossScenesTestPopup>();
  ASSERT_NE(created, nullptr);
  engine::Ref<KeptAcrossScenesTestPopup> popup(created);
  ChangeScene();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->Object().Parent()->Name(), "DontDestroyPopupRoot");
}

// No root appears, so a popup whose template cannot be loaded leaves nothing behind in the world.
TEST_F(PopupUtilityTest, MissingTemplateLogsItsPathAndMakesNoRoot) {
  EXPECT_EQ(PopupUtility::CreatePopup<UnstoredTestPopup>(), nullptr);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "popup prefab not found.\npath : Popup/UnstoredTestPopup"));
  EXPECT_TRUE(PopupUtility::PopupRoots().empty());
  EXPECT_TRUE(app.World().FindAll<engine::Canvas>().empty());
}

TEST_F(PopupUtilityTest, BrokenTemplateAlsoLogsWhyItDidNotLoad) {
  // Replaces the good template from SetUp with JSON that breaks off inside its component list. Two
  // errors follow: the same "not found" line as for an absent template, and the loader's own line,
  // which starts with the file name.
  engine::Resources::AddText("Popup/NormalTestPopup.json",
                             R"({ "name": "NormalTestPopup", "components": [ )");
  EXPECT_EQ(PopupUtility::CreatePopup<NormalTestPopup>(), nullptr);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "popup prefab not found.\npath : Popup/NormalTestPopup"));
  const auto& lines = engine::Log::Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const engine::LogLine& l) {
    return l.text.starts_with("Popup/NormalTestPopup.json: ");
  })) << "the load error names the file";
  EXPECT_TRUE(PopupUtility::PopupRoots().empty());
}

// The prefix is joined to the popup's name as it stands, so it needs its closing slash:
// "Elsewhere/" gives "Elsewhere/NormalTestPopup". The root's path is a separate setting and does
// not follow it.
TEST_F(PopupUtilityTest, ResourcePathMovesPopupTemplatesButNotTheRootTemplate) {
  PopupUtility::ResourcePath() = "Elsewhere/";
  EXPECT_EQ(PopupUtility::RootTemplatePath(), "Popup/PopupRoot");
  EXPECT_EQ(PopupUtility::CreatePopup<NormalTestPopup>(), nullptr);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "popup prefab not found.\npath : Elsewhere/NormalTestPopup"));
  engine::Canvas& root = PopupUtility::CreatePopupRoot(PopupType::Normal);
  EXPECT_EQ(&root.Object(), app.World().FindObject("NormalPopupRoot"))
      << "the root still comes from Popup/PopupRoot";
}

// Runs each test with two root templates that cannot serve: a path with no file, and one that
// loads but has no Canvas.
class MissingRootTemplate : public PopupUtilityTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingRootTemplate, ThrowsWithThePathAndStoresNothing) {
  engine::Resources::AddText("Tests/PopupRootWithoutCanvas.json", R"({ "name": "PopupRoot" })");
  PopupUtility::RootTemplatePath() = GetParam();
  const std::string expected = std::string("Popup Root Prafab Not Found. ") + GetParam();
  // Counted before the calls. The template without a Canvas does load, and so does the popup's
  // own, so an equal count afterwards shows that neither left an object behind.
  const size_t objects = app.World().LiveObjectCount();

  // Passes only for NullReferenceException with exactly the expected text. An exception of another
  // type escapes the lambda, and gtest reports it as a failure of the test.
  auto expectThrow = [&](auto&& call) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const velmora::NullReferenceException& e) {
      EXPECT_EQ(e.what(), expected);
    }
  };
  expectThrow([] { PopupUtility::CreatePopupRoot(PopupType::Dialog); });
  expectThrow([] { PopupUtility::CreatePopup<NormalTestPopup>(); });  // propagates to the caller
  EXPECT_TRUE(PopupUtility::PopupRoots().empty());
  EXPECT_EQ(app.World().LiveObjectCount(), objects) << "no half-made root is left behind";
}

// PopupRoot and MakePopup meet the same failure as CreatePopupRoot and CreatePopup above, but
// return null and file an exit request with code 1 whose message starts with the template's file
// name.
TEST_P(MissingRootTemplate, TheGamesCallersEndTheRunNamingTheFileInsteadOfThrowing) {
  engine::Resources::AddText("Tests/PopupRootWithoutCanvas.json", R"({ "name": "PopupRoot" })");
  PopupUtility::RootTemplatePath() = GetParam();
  // A reference to the shared request, so it shows what each call files. It is cleared before each
  // call; otherwise the request from PopupRoot would also satisfy the check on MakePopup.
  auto& exit = engine::Statics<engine::Environment>().exitRequest;
  exit.reset();
  EXPECT_EQ(PopupUtility::PopupRoot(PopupType::Normal), nullptr);
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->code, 1);
  EXPECT_TRUE(exit->message.starts_with(std::string(GetParam()) + ".json: ")) << exit->message;
  exit.reset();
  EXPECT_EQ(PopupUtility::MakePopup<NormalTestPopup>(), nullptr);
  ASSERT_TRUE(exit) << "a popup opened without its layer root ends the run too";
  EXPECT_EQ(exit->code, 1);
  exit.reset();
  EXPECT_TRUE(PopupUtility::PopupRoots().empty());
}

// The first path is never stored. The second is added by each test body before it is used.
INSTANTIATE_TEST_SUITE_P(Templates, MissingRootTemplate,
                         ::testing::Values("Tests/NoPopupRoot", "Tests/PopupRootWithoutCanvas"));

}  // namespace
