// AppEventAnalyticsManager: the app event each analytics operation sends, the start that waits for the
// service's answer (at once, later, never, or failing), one activation and session event per process, and
// nothing but the activation when the session info is turned off.
#include "analytics/app_event_analytics_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/device/analytics_clients.h"
#include "support/scripted_app_event_client.h"
#include "support/test_app.h"

namespace engine {
// gtest finds PrintTo by argument-dependent lookup, so it has to stand in namespace engine beside
// the record type and not in the unnamed namespace below. With it a failed comparison shows both
// events as JSON text, which makes a wrong name, count or parameter easy to spot.
void PrintTo(const AppEventRecord& event, std::ostream* os) { *os << ToJson(event).dump(); }
}  // namespace engine

namespace {

using namespace velmora;
using engine::AppEventRecord;
using engine::EventParameters;
using engine::ScriptedAppEventClient;
using testing_support::TestApp;

// Fixture that puts a scripted client in place of the real app event service and reads the results
// from that client's counters and event list. The derived fixtures differ in the answer they
// script, so a test picks its service behaviour by the fixture it names.
class AppEventAnalytics : public ::testing::Test {
 protected:
  // The defaults describe a service that answers inside Start and succeeds. They also make the
  // fixture default-constructible, which TEST_F and TEST_P need.
  explicit AppEventAnalytics(ScriptedAppEventClient::Answer answer = ScriptedAppEventClient::Answer::AtOnce,
                             bool succeeds = true)
      : sdk(std::make_shared<ScriptedAppEventClient>(answer, succeeds)) {
    // The client is installed before a test body runs, so the manager meets it on its first use.
    // The fixture keeps its own shared pointer and can still read the counters, or change
    // startSucceeds, while the client is in use.
    engine::AnalyticsClients::Use(sdk);
  }
  // The manager is looked up on each call and not kept in the fixture. A test can therefore load a
  // scene first and have the manager found there; a lookup in the constructor would come too early
  // and create one with default settings.
  IAnalytics& Analytics() { return *AppEventAnalyticsManager::Instance().AsAnalytics(); }
  IManager& Manager() { return AppEventAnalyticsManager::Instance().AsManager(); }
  // Counts the recorded error lines whose text matches exactly. Rewording the message in the
  // manager makes the count 0, and the tests on failures then break here.
  int FailureLines() const {
    int n = 0;
    for (const auto& line : engine::Log::Lines())
      n += line.level == engine::LogLevel::Error && line.text == "AppEvent.Initialize failed";
    return n;
  }

  // Declared before sdk, so the app is built first and already exists when the constructor body
  // installs the client. Members are destroyed in the reverse order, so the fixture's share of the
  // client goes before the app.
  TestApp app;
  std::shared_ptr<ScriptedAppEventClient> sdk;
};

// Builds an expected event with the count 1. Leaving the parameters out gives an absent map, not
// an empty one, which is what an operation without parameters, such as opening the item shop, is
// expected to send.
AppEventRecord Event(std::string name, std::optional<EventParameters> parameters = std::nullopt) {
  return {std::move(name), 1.0f, std::move(parameters)};
}

// --- Events ----------------------------------------------------------------------------------------------

struct EventCase {
  // gtest prints the parameter of a failing case. The case holds a std::function, which has no
  // readable form, so its name is printed in its place.
  friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  // The lambda takes the interface, so each case calls the same overloads as game code does and
  // overload resolution is part of what is tested.
  std::function<void(IAnalytics&)> send;
  AppEventRecord expected;
};

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base.
class AppEvents : public AppEventAnalytics, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AppEvents, SendOneEventWithTheCountOne) {
  // Nothing is initialised here on purpose: a successful start would add its own session event,
  // and the list would hold two events instead of one.
  GetParam().send(Analytics());
  // ASSERT stops the test when the list is empty, so the next line cannot read past its end.
  ASSERT_EQ(sdk->events.size(), 1u);
  EXPECT_EQ(sdk->events[0], GetParam().expected);
}

using P = EventParameters;

// The case name becomes the end of the test name, so it must be unique and made of letters, digits
// or underscores. The expected values pin the parameter type as well: 1500 stays an int32_t, and 1
// << 40 needs 64 bits, so a narrowing would show. Area numbers are padded to two digits and stage
// numbers to three, with a minus sign not counted: (2, 15) gives "02_015", -7 gives "-007", and
// (-1, 1234) gives "-01_1234" because longer numbers are not cut.
INSTANTIATE_TEST_SUITE_P(
    AppEventAnalytics, AppEvents,
    ::testing::Values(
        EventCase{"NameAlone", [](IAnalytics& a) { a.SendEvent("e"); }, Event("e")},
        EventCase{"Int32", [](IAnalytics& a) { a.SendEvent("e", "v", 1500); },
                  Event("e", P{{"v", int32_t{1500}}})},
        EventCase{"Int64", [](IAnalytics& a) { a.SendEvent("e", "v", int64_t{1} << 40); },
                  Event("e", P{{"v", int64_t{1} << 40}})},
        EventCase{"Float", [](IAnalytics& a) { a.SendEvent("e", "v", 2.5f); }, Event("e", P{{"v", 2.5f}})},
        EventCase{"Double", [](IAnalytics& a) { a.SendEvent("e", "v", 0.1); }, Event("e", P{{"v", 0.1}})},
        EventCase{"Text", [](IAnalytics& a) { a.SendEvent("e", "v", "hard"); }, Event("e", P{{"v", "hard"}})},
        EventCase{"MapUnchanged",
                  [](IAnalytics& a) {
                    // The entries have different types, a text and a 64-bit integer. Both must
                    // arrive together in a single event with their types kept.
                    a.SendEvent("e", P{{"a", "x"}, {"b", int64_t{3}}});
                  },
                  Event("e", P{{"a", "x"}, {"b", int64_t{3}}})},
        EventCase{"NoLengthTest", [](IAnalytics& a) { a.SendEvent("e", std::string(100, 'v'), "x"); },
                  Event("e", P{{std::string(100, 'v'), "x"}})},
        EventCase{"SessionStart", [](IAnalytics& a) { a.SendGameSessionStartEvent(); },
                  Event("game_session_event", P{{"state", "Start"}})},
        EventCase{"SessionQuit", [](IAnalytics& a) { a.SendGameSessionQuitEvent(); },
                  Event("game_session_event", P{{"state", "Quit"}})},
        EventCase{"SessionTime", [](IAnalytics& a) { a.SendGameSessionTimeEvent(42.5f); },
                  Event("game_session_time", P{{"time", 42.5f}})},
        EventCase{"NegativeSessionTimeIsZero", [](IAnalytics& a) { a.SendGameSessionTimeEvent(-1.5f); },
                  Event("game_session_time", P{{"time", 0.0f}})},
        EventCase{"StageStart", [](IAnalytics& a) { a.SendGameStageStartEvent(); },
                  Event("game_stage_play", P{{"play", "Game Start"}})},
        EventCase{"StageStartNumber", [](IAnalytics& a) { a.SendGameStageStartEvent(7); },
                  Event("game_stage_start", P{{"stage", "007"}})},
        EventCase{"StageStartAreaAndNumber", [](IAnalytics& a) { a.SendGameStageStartEvent(2, 15); },
                  Event("game_stage_start", P{{"stage", "02_015"}})},
        EventCase{"StageStartName", [](IAnalytics& a) { a.SendGameStageStartEvent("Forest"); },
                  Event("game_stage_start", P{{"stage", "Forest"}})},
        EventCase{"StageClear", [](IAnalytics& a) { a.SendGameStageClearEvent(); },
                  Event("game_stage_play", P{{"play", "Game Clear"}})},
        EventCase{"StageClearNumber", [](IAnalytics& a) { a.SendGameStageClearEvent(3); },
                  Event("game_stage_clear", P{{"stage", "003"}})},
        EventCase{"StageClearAreaAndNumber", [](IAnalytics& a) { a.SendGameStageClearEvent(1, 7); },
                  Event("game_stage_clear", P{{"stage", "01_007"}})},
        EventCase{"StageClearName", [](IAnalytics& a) { a.SendGameStageClearEvent("Cave"); },
                  Event("game_stage_clear", P{{"stage", "Cave"}})},
        EventCase{"StageOver", [](IAnalytics& a) { a.SendGameStageOverEvent(); },
                  Event("game_stage_play", P{{"play", "Game Over"}})},
        EventCase{"StageOverNegativeNumber", [](IAnalytics& a) { a.SendGameStageOverEvent(-7); },
                  Event("game_stage_over", P{{"stage", "-007"}})},
        EventCase{"StageOverAreaAndNumber", [](IAnalytics& a) { a.SendGameStageOverEvent(-1, 1234); },
                  Event("game_stage_over", P{{"stage", "-01_1234"}})},
        EventCase{"StageOverName", [](IAnalytics& a) { a.SendGameStageOverEvent("Sky"); },
                  Event("game_stage_over", P{{"stage", "Sky"}})},
        EventCase{"RewardedImpression", [](IAnalytics& a) { a.SendGameRewardedAdImpressionEvent(); },
                  Event("game_ad_rewarded", P{{"state", "Impression"}})},
        EventCase{"RewardedImpressionPlacement",
                  [](IAnalytics& a) { a.SendGameRewardedAdImpressionEvent("shop"); },
                  Event("game_ad_rewarded_impression", P{{"placement", "shop"}})},
        EventCase{"RewardedClose", [](IAnalytics& a) { a.SendGameRewardedAdCloseEvent(); },
                  Event("game_ad_rewarded", P{{"state", "Close"}})},
        EventCase{"RewardedClosePlacement", [](IAnalytics& a) { a.SendGameRewardedAdCloseEvent("shop"); },
                  Event("game_ad_rewarded_close", P{{"placement", "shop"}})},
        EventCase{"RewardedCancel", [](IAnalytics& a) { a.SendGameRewardedAdCancelEvent(); },
                  Event("game_ad_rewarded", P{{"state", "Cancel"}})},
        EventCase{"RewardedCancelPlacement", [](IAnalytics& a) { a.SendGameRewardedAdCancelEvent("shop"); },
                  Event("game_ad_rewarded_cancel", P{{"placement", "shop"}})},
        EventCase{"RewardedFail", [](IAnalytics& a) { a.SendGameRewardedAdFailEvent(); },
                  Event("game_ad_rewarded", P{{"state", "Fail"}})},
        EventCase{"RewardedFailPlacement", [](IAnalytics& a) { a.SendRewardedAdFailEvent("shop"); },
                  Event("game_ad_rewarded_fail", P{{"placement", "shop"}})},
        EventCase{"InterstitialImpression", [](IAnalytics& a) { a.SendGameInterstitialAdImpressionEvent(); },
                  Event("game_ad_interstitial", P{{"state", "Impression"}})},
        EventCase{"InterstitialImpressionPlacement",
                  [](IAnalytics& a) { a.SendGameInterstitialAdImpressionEvent("menu"); },
                  Event("game_ad_interstitial_impression", P{{"placement", "menu"}})},
        EventCase{"InterstitialClose", [](IAnalytics& a) { a.SendGameInterstitialAdCloseEvent(); },
                  Event("game_ad_interstitial", P{{"state", "Close"}})},
        EventCase{"InterstitialClosePlacement",
                  [](IAnalytics& a) { a.SendGameInterstitialAdCloseEvent("menu"); },
                  Event("game_ad_interstitial_close", P{{"placement", "menu"}})},
        EventCase{"InterstitialFail", [](IAnalytics& a) { a.SendGameInterstitialAdFailEvent(); },
                  Event("game_ad_interstitial", P{{"state", "Fail"}})},
        EventCase{"InterstitialFailPlacement",
                  [](IAnalytics& a) { a.SendGameInterstitialAdFailEvent("menu"); },
                  Event("game_ad_interstitial_fail", P{{"placement", "menu"}})},
        EventCase{"ItemShopOpen", [](IAnalytics& a) { a.SendGameItemShopOpenEvent(); },
                  Event("game_item_shop_open")},
        EventCase{"ItemShopOpenScene", [](IAnalytics& a) { a.SendGameItemShopOpenEvent("Title"); },
                  Event("game_item_shop_open", P{{"scene", "Title"}})},
        EventCase{"ItemShopBuy", [](IAnalytics& a) { a.SendGameItemShopBuyEvent("Hat"); },
                  Event("game_item_shop_buy", P{{"item", "Hat"}})},
        EventCase{"TradeShopOpen", [](IAnalytics& a) { a.SendGameTradeShopOpenEvent(); },
                  Event("game_trade_shop_open")},
        EventCase{"TradeShopOpenScene", [](IAnalytics& a) { a.SendGameTradeShopOpenEvent("Title"); },
                  Event("game_trade_shop_open", P{{"scene", "Title"}})},
        EventCase{"TradeShopBuy", [](IAnalytics& a) { a.SendGameTradeShopBuyEvent("Hat"); },
                  Event("game_trade_shop_buy", P{{"item", "Hat"}})}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Initialisation --------------------------------------------------------------------------------------

TEST_F(AppEventAnalytics, AServiceThatAnswersAtOnceLeavesNothingToWaitFor) {
  // The scripted client answers inside Start, so the operation must be done when this call
  // returns. No frame is run in this test; a start that waited for one would fail the next check.
  AsyncOperation operation = Analytics().InitializeAsync();
  EXPECT_TRUE(operation.isSuccess());
  // The manager and its analytics side report their state separately, so both are checked.
  EXPECT_TRUE(Manager().isInitialized());
  EXPECT_TRUE(Analytics().isInitialized());
  EXPECT_EQ(sdk->starts, 1);
  EXPECT_EQ(sdk->activations, 1);
  // Comparing the whole list checks the number of events as well as the content: a second session
  // event would fail here.
  EXPECT_EQ(sdk->events, std::vector<AppEventRecord>{Event("game_session_event", P{{"state", "Start"}})});
}

TEST_F(AppEventAnalytics, ASecondInitialisationTouchesNothingAndIsAlreadySuccessful) {
  // The returned operation can be dropped, because the client answers at once and the first
  // initialisation is over before the next line.
  Analytics().InitializeAsync();
  AsyncOperation again = Analytics().InitializeAsync();
  // The manager's own entry point is tried as well, since a repeated start could come in through
  // either side. Both must hand back an operation that is already successful, not a pending one
  // that nobody would complete.
  AsyncOperation manager = Manager().InitializeAsync();
  EXPECT_TRUE(again.isSuccess());
  EXPECT_TRUE(manager.isSuccess());
  EXPECT_EQ(sdk->starts, 1);
  EXPECT_EQ(sdk->activations, 1);
  EXPECT_EQ(sdk->events.size(), 1u);
}

TEST_F(AppEventAnalytics, AServiceStartedByOtherCodeIsNotStartedAgain) {
  // Plays the part of other code that starts the service directly, before the manager exists. The
  // callback is left empty because the test needs just the started state.
  sdk->Start({});
  // The check below means something only if the service is really up at this point, hence ASSERT.
  ASSERT_TRUE(sdk->IsInitialized());
  EXPECT_TRUE(Manager().InitializeAsync().isSuccess());
  // The one start counted is the direct call above. The manager has to notice the running service
  // and still finish successfully, without waiting for an answer to a start it never made.
  EXPECT_EQ(sdk->starts, 1);
}

TEST_F(AppEventAnalytics, TheSessionInfoTurnedOffInTheSceneActivatesWithoutAnEvent) {
  // The text is stored under a name with the .json ending, while Load below asks for it without
  // the ending. It has to be added before the load.
  engine::Resources::AddText("Tests/QuietAppEvents.json", R"({"name": "QuietAppEvents", "children": [
      {"name": "Analytics", "components": [{"type": "AppEventAnalyticsManager", "isAutoSendSessionInfo": false}]}]})");
  // The scene must be in place before the first Analytics() call. Otherwise the lookup would
  // create a manager with default settings, where the session info is turned on, and the event
  // would be sent.
  app.World().ReplaceScene("QuietAppEvents",
                           *engine::Resources::Load<engine::Template>("Tests/QuietAppEvents"));
  EXPECT_TRUE(Analytics().InitializeAsync().isSuccess());
  // The setting holds back the event, not the activation, so the count is still 1.
  EXPECT_EQ(sdk->activations, 1);
  EXPECT_TRUE(sdk->events.empty());
}

class SlowAppEventService : public AppEventAnalytics {
 protected:
  // The answer is held until the test calls Complete(), which lets it look at the state before,
  // during and after the answer.
  SlowAppEventService() : AppEventAnalytics(ScriptedAppEventClient::Answer::WhenCompleted) {}
};

TEST_F(SlowAppEventService, InitialisationCompletesInTheFrameAfterTheAnswer) {
  AsyncOperation operation = Analytics().InitializeAsync();
  // Several frames pass without an answer, to show that time alone neither completes the operation
  // nor activates the service.
  app.Frames(5);
  EXPECT_FALSE(operation.isDone());
  EXPECT_EQ(sdk->activations, 0);
  sdk->Complete();
  EXPECT_FALSE(operation.isDone());  // the answer only clears a flag; the task reads it on its next frame
  // This frame lets the waiting task resume, see the cleared flag and carry on with activation,
  // the session event and the success flag.
  app.Frame();
  EXPECT_TRUE(operation.isSuccess());
  EXPECT_EQ(sdk->activations, 1);
  EXPECT_EQ(sdk->events.size(), 1u);
}

TEST_F(SlowAppEventService, AnAnswerAfterTheWrapperIsGoneIsHarmless) {
  // Leaves a start in flight: the client now holds a callback that came from the manager's waiting
  // task.
  Analytics().InitializeAsync();
  // The frame after Destroy lets the removal take effect before the answer comes. Calling
  // Instance() again after this point would create a new manager and spoil the test.
  app.World().Destroy(AppEventAnalyticsManager::Instance().Object());
  app.Frame();
  // The callback runs although its manager is gone, so it must not reach into the destroyed
  // object.
  sdk->Complete();
  // One more frame gives a task that wrongly survived the chance to resume; it would show up as an
  // activation in the check below.
  app.Frame();
  EXPECT_EQ(sdk->activations, 0);
}

class SilentAppEventService : public AppEventAnalytics {
 protected:
  SilentAppEventService() : AppEventAnalytics(ScriptedAppEventClient::Answer::Never) {}
};

TEST_F(SilentAppEventService, AServiceThatNeverAnswersLeavesTheOperationPendingAndTheGameRunning) {
  AsyncOperation operation = Analytics().InitializeAsync();
  // There is no time limit on the wait: after 30 frames the operation is still pending, neither
  // failed nor successful, and the frames themselves ran normally.
  app.Frames(30);
  EXPECT_FALSE(operation.isDone());
  EXPECT_FALSE(Manager().isInitialized());
  // A silent service is not started a second time while the first start is still waiting.
  EXPECT_EQ(sdk->starts, 1);
}

class FailingAppEventService : public AppEventAnalytics {
 protected:
  FailingAppEventService() : AppEventAnalytics(ScriptedAppEventClient::Answer::AtOnce, false) {
    // The failures are expected, so their error lines are kept out of the test output. They are
    // still recorded, which FailureLines() depends on.
    engine::Log::EchoToStderr(false);
  }
  // The echo switch is shared by the whole process. Restoring it in the destructor works even when
  // a failed ASSERT leaves the test early.
  ~FailingAppEventService() override { engine::Log::EchoToStderr(true); }
};

TEST_F(FailingAppEventService, EachAttemptLogsOnceFailsBothOperationsAndTheNextTriesAgain) {
  AsyncOperation first = Analytics().InitializeAsync();
  EXPECT_TRUE(first.isFail());
  EXPECT_FALSE(first.isSuccess());
  // The attempt through the analytics side involves the manager's start too, yet the failure is
  // logged once and not once per operation.
  EXPECT_EQ(FailureLines(), 1);
  EXPECT_FALSE(Manager().isInitialized());
  EXPECT_FALSE(Analytics().isInitialized());
  EXPECT_EQ(sdk->activations, 0);
  EXPECT_TRUE(sdk->events.empty());

  // The second attempt enters through the manager. A failure is not remembered as a final state,
  // so the service is started again and a second line is logged.
  AsyncOperation second = Manager().InitializeAsync();
  EXPECT_TRUE(second.isFail());
  EXPECT_EQ(FailureLines(), 2);
  EXPECT_EQ(sdk->starts, 2);

  // The same client now succeeds. The third start shows that two failures leave nothing behind
  // that blocks a later success, and the activation happens for the first time here.
  sdk->startSucceeds = true;
  EXPECT_TRUE(Analytics().InitializeAsync().isSuccess());
  EXPECT_EQ(sdk->starts, 3);
  EXPECT_EQ(FailureLines(), 2);
  EXPECT_EQ(sdk->activations, 1);
}

TEST_F(FailingAppEventService, EventsStillReachTheServiceWhileUninitialised) {
  // This start fails, so no session event is sent and the list is still empty afterwards.
  Analytics().InitializeAsync();
  Analytics().SendGameStageClearEvent(3);
  // The event is neither held back nor dropped, and it is the only entry because the failed start
  // added none.
  EXPECT_EQ(sdk->events, std::vector<AppEventRecord>{Event("game_stage_clear", P{{"stage", "003"}})});
}

}  // namespace
