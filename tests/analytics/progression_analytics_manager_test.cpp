// ProgressionAnalyticsManager: what reaches the progression service for each analytics operation, the design
// event names (joined parts, the 64-unit limit), the map form, and the initialisation (one start, one session
// event per process, nothing when turned off).
#include "analytics/progression_analytics_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/device/analytics_clients.h"
#include "support/recording_progression_analytics_client.h"
#include "support/test_app.h"

namespace {

using namespace velmora;
using engine::AdAction;
using engine::AdType;
using engine::ProgressionStatus;
using Json = nlohmann::json;
namespace call = engine::progression_calls;
using testing_support::TestApp;

// Fixture that installs a recording client, whose call list is then compared with the expected
// JSON calls. The manager is created on first use inside a test, so a test can still load a scene
// with its own settings beforehand.
class ProgressionAnalytics : public ::testing::Test {
 protected:
  // The client is made by its member initialiser, which runs before this body, so a finished
  // object is installed.
  ProgressionAnalytics() { engine::AnalyticsClients::Use(sdk); }
  IAnalytics& Analytics() { return *ProgressionAnalyticsManager::Instance().AsAnalytics(); }
  IManager& Manager() { return ProgressionAnalyticsManager::Instance().AsManager(); }

  TestApp app;
  std::shared_ptr<engine::RecordingProgressionAnalyticsClient> sdk =
      std::make_shared<engine::RecordingProgressionAnalyticsClient>();
};

// --- Events ----------------------------------------------------------------------------------------------

struct EventCase {
  friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
  // Becomes the end of the generated test name, so it must be unique and limited to letters,
  // digits and underscores.
  const char* name;
  std::function<void(IAnalytics&)> send;
  // A complete recorded call, built with the helpers in progression_calls. Comparing it whole also
  // catches a wrong kind of call, such as a design event where a progression event is due.
  Json expected;
};

// WithParamInterface adds the parameter to a fixture that is already a ::testing::Test;
// TestWithParam would add that base a second time.
class ProgressionEvents : public ProgressionAnalytics, public ::testing::WithParamInterface<EventCase> {};

TEST_P(ProgressionEvents, SendExactlyOneCall) {
  // The service is deliberately not started, since the start and its session event would be
  // recorded as further calls.
  GetParam().send(Analytics());
  // Stops the test before the next line would index an empty list.
  ASSERT_EQ(sdk->calls.size(), 1u);
  EXPECT_EQ(sdk->calls[0], GetParam().expected);
}

// Exactly at the length limit, so it must still be sent. The 65-unit texts in the test further
// down are the first to be dropped.
const std::string k64(64, 'x');
// The default ad SDK name, which the ad cases below expect because they never set another.
const std::string kAd = "undefined";

// Numbers travel as a float value after the joined name, while a text becomes one more part:
// "mode", "kind", "hard" gives "mode:kind:hard". 16777217 is 2^24 + 1, which a float cannot hold,
// so 16777216 arrives. Stage numbers are padded to three digits and areas to two, with "NonArea"
// when no area is given; a stage name stands alone as a single level. An impression becomes a
// design event and loses its placement. Closing a rewarded ad counts as RewardReceived, while
// cancelling it or closing an interstitial counts as Show.
INSTANTIATE_TEST_SUITE_P(
    ProgressionAnalytics, ProgressionEvents,
    ::testing::Values(
        EventCase{"NameAlone", [](IAnalytics& a) { a.SendEvent("score"); }, call::Design("score")},
        EventCase{"NameAloneIsNeitherJoinedNorLengthTested",
                  [](IAnalytics& a) { a.SendEvent(std::string(70, 'n')); },
                  call::Design(std::string(70, 'n'))},
        EventCase{"Int32", [](IAnalytics& a) { a.SendEvent("score", "points", 1500); },
                  call::Design("score:points", 1500.0f)},
        EventCase{"Int64ToNearestFloat", [](IAnalytics& a) { a.SendEvent("big", "n", int64_t{16777217}); },
                  call::Design("big:n", 16777216.0f)},
        EventCase{"Float", [](IAnalytics& a) { a.SendEvent("f", "v", 2.5f); }, call::Design("f:v", 2.5f)},
        EventCase{"DoubleToNearestFloat", [](IAnalytics& a) { a.SendEvent("d", "v", 0.1); },
                  call::Design("d:v", 0.1f)},
        EventCase{"Text", [](IAnalytics& a) { a.SendEvent("mode", "kind", "hard"); },
                  call::Design("mode:kind:hard")},
        EventCase{"PartOf64UnitsIsSent", [](IAnalytics& a) { a.SendEvent("e", k64, 1); },
                  call::Design("e:" + k64, 1.0f)},
        EventCase{"SixtyFourNonAsciiCharactersAreSent",
                  [](IAnalytics& a) {
                    // The text is 128 bytes long but 64 UTF-16 units. A limit measured in bytes
                    // would drop the event, so this case fixes the unit of measurement.
                    std::string accented;
                    for (int i = 0; i < 64; ++i) accented += "\xC3\xA9";  // é: 2 bytes, 1 UTF-16 unit
                    a.SendEvent("e", "v", accented);
                  },
                  [] {
                    // Builds the same text for the expected call. The lambda is called on the
                    // spot, because the case needs the finished JSON value here.
                    std::string accented;
                    for (int i = 0; i < 64; ++i) accented += "\xC3\xA9";
                    return call::Design("e:v:" + accented);
                  }()},
        EventCase{"SessionStart", [](IAnalytics& a) { a.SendGameSessionStartEvent(); },
                  call::Design("GameSessionEvent:state:Start")},
        EventCase{"SessionQuit", [](IAnalytics& a) { a.SendGameSessionQuitEvent(); },
                  call::Design("GameSessionEvent:state:Quit")},
        EventCase{"SessionTime", [](IAnalytics& a) { a.SendGameSessionTimeEvent(42.5f); },
                  call::Design("GameSessionTime:time", 42.5f)},
        EventCase{"NegativeSessionTimeIsZero", [](IAnalytics& a) { a.SendGameSessionTimeEvent(-3.0f); },
                  call::Design("GameSessionTime:time", 0.0f)},
        EventCase{"StageStart", [](IAnalytics& a) { a.SendGameStageStartEvent(); },
                  call::Design("GameStagePlay:play:Game Start")},
        EventCase{"StageStartNumber", [](IAnalytics& a) { a.SendGameStageStartEvent(7); },
                  call::Progression(ProgressionStatus::Start, "NonArea", "Stage007")},
        EventCase{"StageStartAreaAndNumber", [](IAnalytics& a) { a.SendGameStageStartEvent(3, 7); },
                  call::Progression(ProgressionStatus::Start, "Area03", "Stage007")},
        EventCase{"StageStartName", [](IAnalytics& a) { a.SendGameStageStartEvent("Forest"); },
                  call::Progression(ProgressionStatus::Start, "Forest")},
        EventCase{"StageClear", [](IAnalytics& a) { a.SendGameStageClearEvent(); },
                  call::Design("GameStagePlay:play:Game Clear")},
        EventCase{"StageClearNumber", [](IAnalytics& a) { a.SendGameStageClearEvent(12); },
                  call::Progression(ProgressionStatus::Complete, "NonArea", "Stage012")},
        EventCase{"StageClearLongNumber", [](IAnalytics& a) { a.SendGameStageClearEvent(1234); },
                  call::Progression(ProgressionStatus::Complete, "NonArea", "Stage1234")},
        EventCase{"StageClearAreaAndNumber", [](IAnalytics& a) { a.SendGameStageClearEvent(1, 2); },
                  call::Progression(ProgressionStatus::Complete, "Area01", "Stage002")},
        EventCase{"StageClearName", [](IAnalytics& a) { a.SendGameStageClearEvent("Cave"); },
                  call::Progression(ProgressionStatus::Complete, "Cave")},
        EventCase{"StageOver", [](IAnalytics& a) { a.SendGameStageOverEvent(); },
                  call::Design("GameStagePlay:play:Game Over")},
        EventCase{"StageOverNegativeNumber", [](IAnalytics& a) { a.SendGameStageOverEvent(-7); },
                  call::Progression(ProgressionStatus::Fail, "NonArea", "Stage-007")},
        EventCase{"StageOverAreaAndNumber", [](IAnalytics& a) { a.SendGameStageOverEvent(2, 5); },
                  call::Progression(ProgressionStatus::Fail, "Area02", "Stage005")},
        EventCase{"StageOverName", [](IAnalytics& a) { a.SendGameStageOverEvent("Sky"); },
                  call::Progression(ProgressionStatus::Fail, "Sky")},
        EventCase{"RewardedImpression", [](IAnalytics& a) { a.SendGameRewardedAdImpressionEvent(); },
                  call::Design("GameAdRewarded:state:Impression")},
        EventCase{"RewardedImpressionDropsPlacement",
                  [](IAnalytics& a) { a.SendGameRewardedAdImpressionEvent("shop"); },
                  call::Design("GameAdRewarded:state:Impression")},
        EventCase{"RewardedClose", [](IAnalytics& a) { a.SendGameRewardedAdCloseEvent(); },
                  call::Ad(AdAction::RewardReceived, AdType::RewardedVideo, kAd, "undefined")},
        EventCase{"RewardedClosePlacement", [](IAnalytics& a) { a.SendGameRewardedAdCloseEvent("shop"); },
                  call::Ad(AdAction::RewardReceived, AdType::RewardedVideo, kAd, "shop")},
        EventCase{"RewardedCancel", [](IAnalytics& a) { a.SendGameRewardedAdCancelEvent(); },
                  call::Ad(AdAction::Show, AdType::RewardedVideo, kAd, "undefined")},
        EventCase{"RewardedCancelPlacement", [](IAnalytics& a) { a.SendGameRewardedAdCancelEvent("shop"); },
                  call::Ad(AdAction::Show, AdType::RewardedVideo, kAd, "shop")},
        EventCase{"RewardedFail", [](IAnalytics& a) { a.SendGameRewardedAdFailEvent(); },
                  call::Ad(AdAction::FailedShow, AdType::RewardedVideo, kAd, "undefined")},
        EventCase{"RewardedFailPlacement", [](IAnalytics& a) { a.SendRewardedAdFailEvent("shop"); },
                  call::Ad(AdAction::FailedShow, AdType::RewardedVideo, kAd, "shop")},
        EventCase{"InterstitialImpression",
                  [](IAnalytics& a) { a.SendGameInterstitialAdImpressionEvent("menu"); },
                  call::Design("GameAdInterstitial:state:Impression")},
        EventCase{"InterstitialClose", [](IAnalytics& a) { a.SendGameInterstitialAdCloseEvent(); },
                  call::Ad(AdAction::Show, AdType::Interstitial, kAd, "undefined")},
        EventCase{"InterstitialClosePlacement",
                  [](IAnalytics& a) { a.SendGameInterstitialAdCloseEvent("menu"); },
                  call::Ad(AdAction::Show, AdType::Interstitial, kAd, "menu")},
        EventCase{"InterstitialFail", [](IAnalytics& a) { a.SendGameInterstitialAdFailEvent(); },
                  call::Ad(AdAction::FailedShow, AdType::Interstitial, kAd, "undefined")},
        EventCase{"InterstitialFailPlacement",
                  [](IAnalytics& a) { a.SendGameInterstitialAdFailEvent("menu"); },
                  call::Ad(AdAction::FailedShow, AdType::Interstitial, kAd, "menu")},
        EventCase{"ItemShopOpen", [](IAnalytics& a) { a.SendGameItemShopOpenEvent(); },
                  call::Design("GameItemShopOpen")},
        EventCase{"TradeShopOpen", [](IAnalytics& a) { a.SendGameTradeShopOpenEvent(); },
                  call::Design("GameTradeShopOpen")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressionAnalytics, APartLongerThan64UnitsDropsTheEventSilently) {
  engine::Log::EchoToStderr(false);
  // Silence is measured against this count, so lines logged earlier do not matter.
  size_t linesBefore = engine::Log::Lines().size();
  // The limit applies to a joined part and to a text value alike, so the overlong text is tried in
  // both places. At 65 characters it is one over.
  Analytics().SendEvent("e", std::string(65, 'x'), 1);
  Analytics().SendEvent("e", "v", std::string(65, 'x'));
  std::string emoji;  // 33 characters outside the basic plane: 66 UTF-16 units in 132 bytes
  // Each of these characters takes two UTF-16 units, so 33 of them make 66 and exceed the limit.
  // Counting characters would let the text through, which makes this the counterpart of the
  // accented case above.
  for (int i = 0; i < 33; ++i) emoji += "\xF0\x9F\x90\x87";
  Analytics().SendEvent("e", "v", emoji);
  EXPECT_TRUE(sdk->calls.empty());
  EXPECT_EQ(engine::Log::Lines().size(), linesBefore);
  // The EXPECT checks above do not leave the test on failure, so the shared echo switch is
  // restored here in either case.
  engine::Log::EchoToStderr(true);
}

TEST_F(ProgressionAnalytics, TheMapFormSendsOneEventPerEntryNumbersAsValuesOtherTextsAsParts) {
  // A value that reads fully as a finite number is sent as a number: "2.5" gives 2.5, and " -1e2 "
  // gives -100 despite the spaces around it. The others become a third name part: "x", but also
  // "inf", the double sign in "+-3" and the decimal comma in "1,5". The keys become the second
  // part, and the calls come in the order of the entries.
  Analytics().SendEvent(
      "e", engine::EventParameters{
               {"a", "2.5"}, {"b", "x"}, {"c", " -1e2 "}, {"d", "inf"}, {"f", "+-3"}, {"g", "1,5"}});
  EXPECT_EQ(sdk->calls,
            (std::vector<Json>{call::Design("e:a", 2.5f), call::Design("e:b:x"), call::Design("e:c", -100.0f),
                               call::Design("e:d:inf"), call::Design("e:f:+-3"), call::Design("e:g:1,5")}));
  // Cleared so that the next check sees just what the empty map does, which is to send nothing,
  // not even the bare name.
  sdk->calls.clear();
  Analytics().SendEvent("e", engine::EventParameters{});
  EXPECT_TRUE(sdk->calls.empty());
}

TEST_F(ProgressionAnalytics, AMapValueThatIsNotATextRaisesAfterTheEntriesBeforeIt) {
  // The second value is an integer and not a text. A single int32_t is accepted by the other
  // overload, but in a map it raises an error, even though the text "2" would have been sent as a
  // number.
  engine::EventParameters param{{"a", "1"}, {"b", int32_t{2}}, {"c", "3"}};
  EXPECT_THROW(Analytics().SendEvent("e", param), std::invalid_argument);
  // The entries are handled one after the other, so the first event is already out when the error
  // is raised and the third is never reached. A caller that catches the error and sends the map
  // again would send the first entry twice.
  EXPECT_EQ(sdk->calls, std::vector<Json>{call::Design("e:a", 1.0f)});
}

TEST_F(ProgressionAnalytics, ShopOperationsWithANameAreNotImplementedAndSendNothing) {
  // The overloads taking a scene or an item throw, whereas opening a shop without a name is sent
  // as a design event. Callers working through the interface must expect this difference, because
  // the app event manager sends all four.
  IAnalytics& a = Analytics();
  EXPECT_THROW(a.SendGameItemShopOpenEvent("Title"), NotImplementedError);
  EXPECT_THROW(a.SendGameItemShopBuyEvent("Hat"), NotImplementedError);
  EXPECT_THROW(a.SendGameTradeShopOpenEvent("Title"), NotImplementedError);
  EXPECT_THROW(a.SendGameTradeShopBuyEvent("Hat"), NotImplementedError);
  // The error comes before anything reaches the service, so no partial event is left behind.
  EXPECT_TRUE(sdk->calls.empty());
}

TEST_F(ProgressionAnalytics, AdEventsCarryTheAuthoredAdSdkName) {
  // Changed on the live manager after its creation. The ad event must read the name when it is
  // sent, not a copy taken earlier.
  ProgressionAnalyticsManager::Instance().adSdkName = "AdNet";
  Analytics().SendGameRewardedAdCloseEvent("shop");
  // at(0) throws when nothing was recorded, so the test fails cleanly instead of reading an empty
  // list.
  EXPECT_EQ(sdk->calls.at(0), call::Ad(AdAction::RewardReceived, AdType::RewardedVideo, "AdNet", "shop"));
}

TEST_F(ProgressionAnalytics, EventsAreSentBeforeInitialisationToo) {
  // Makes sure the manager really is uninitialised, without which the test would prove nothing.
  ASSERT_FALSE(Analytics().isInitialized());
  Analytics().SendGameStageStartEvent(1);
  // A count of 1 shows two things: the event was not held back, and sending it did not start the
  // service as a side effect.
  EXPECT_EQ(sdk->calls.size(), 1u);
}

// --- Initialisation --------------------------------------------------------------------------------------

TEST_F(ProgressionAnalytics, StartUpOrderStartsOnceSendsOneSessionEventAndIsDoneAtOnce) {
  // The manager goes first, as at game start, and no frame is run, so each operation has to be
  // done when its call returns.
  AsyncOperation manager = Manager().InitializeAsync();
  EXPECT_TRUE(manager.isSuccess());
  EXPECT_TRUE(Manager().isInitialized());
  // The two sides keep separate states: starting the manager does not mark analytics as
  // initialised or send the session event.
  EXPECT_FALSE(Analytics().isInitialized());

  AsyncOperation analytics = Analytics().InitializeAsync();
  EXPECT_TRUE(analytics.isSuccess());
  EXPECT_TRUE(Analytics().isInitialized());
  // The second step finds the manager already started, so there is a single Start and the session
  // event follows it.
  EXPECT_EQ(sdk->calls, (std::vector<Json>{call::Start(), call::Design("GameSessionEvent:state:Start")}));

  // Emptying the record lets the last check of this test cover the repeated calls alone.
  sdk->calls.clear();
  EXPECT_TRUE(Manager().InitializeAsync().isSuccess());
  // A repeated initialisation must return a finished operation; a pending one would leave its
  // waiters stuck, as nothing would complete it.
  AsyncOperation again = Analytics().InitializeAsync();
  EXPECT_TRUE(again.isDone());
  EXPECT_TRUE(again.isSuccess());
  EXPECT_TRUE(sdk->calls.empty());
}

TEST_F(ProgressionAnalytics, AnalyticsAloneStartsTheManagerFirst) {
  AsyncOperation analytics = Analytics().InitializeAsync();
  EXPECT_TRUE(analytics.isSuccess());  // the nested wait ends at once: the manager start never waits
  EXPECT_TRUE(Manager().isInitialized());
  // The order matters: Start has to be recorded before the session event, although the caller
  // asked just for analytics.
  EXPECT_EQ(sdk->calls, (std::vector<Json>{call::Start(), call::Design("GameSessionEvent:state:Start")}));
}

TEST_F(ProgressionAnalytics, WithAutomaticSessionInfoOffInTheSceneInitialisationSendsNothing) {
  // Stored with the .json ending and loaded without it below. The one setting given differs from
  // its default, so the test fails if the authored component is not the one used.
  engine::Resources::AddText("Tests/QuietProgression.json", R"({"name": "QuietProgression", "children": [
      {"name": "Analytics", "components": [{"type": "ProgressionAnalyticsManager", "isAutoSendSessionInfo": false}]}]})");
  // The scene has to be loaded before the first call to Manager() or Analytics(), which would
  // otherwise create a manager with the session info turned on.
  app.World().ReplaceScene("QuietProgression",
                           *engine::Resources::Load<engine::Template>("Tests/QuietProgression"));
  Manager().InitializeAsync();
  EXPECT_TRUE(Analytics().InitializeAsync().isSuccess());
  // Turning the session info off skips the event but not the initialisation, so callers that wait
  // for this state are not held up.
  EXPECT_TRUE(Analytics().isInitialized());
  // The start itself is still recorded, because the setting concerns the session event and not the
  // service.
  EXPECT_EQ(sdk->calls, std::vector<Json>{call::Start()});
}

}  // namespace
