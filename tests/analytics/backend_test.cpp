// The backend's surface: tracking consent on a desktop and on a platform that asks, the persistent lookup of
// the services (found in the scene with its settings, or created with defaults, kept across scenes, one per
// process), the facets nobody offers, and BackendManager's overrides.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analytics/app_event_analytics_manager.h"
#include "analytics/backend_manager.h"
#include "analytics/progression_analytics_manager.h"
#include "analytics/tracking_consent.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/device/tracking_authorization.h"
#include "support/scripted_tracking_authorization.h"
#include "support/test_app.h"

namespace {

using namespace velmora;
using testing_support::TestApp;

// --- Tracking consent ------------------------------------------------------------------------------------

TEST(TrackingConsent, ADesktopNeverAsksAndAnswersMinusOneBeforeReturning) {
  TestApp app;
  EXPECT_FALSE(TrackingConsent::IsTrackingAuthorizationRequired());
  std::vector<int32_t> answers;
  // The answer is compared with no frame run in between, so on a desktop the callback has to run
  // inside the request itself.
  TrackingConsent::RequestTrackingAuthorization([&](int32_t status) { answers.push_back(status); });
  EXPECT_EQ(answers, std::vector<int32_t>{-1});
  TrackingConsent::RequestTrackingAuthorization();  // no callback: nothing to call, nothing breaks
  TrackingConsent::RequestTrackingAuthorization(nullptr);
  // Still one entry: the two requests without a callback must not reach the callback of the
  // earlier request.
  EXPECT_EQ(answers, std::vector<int32_t>{-1});
}

TEST(TrackingConsent, APlatformThatAsksAnswersWhenTheUserDoes) {
  TestApp app;
  auto platform = std::make_shared<engine::ScriptedTrackingAuthorization>();
  // The scripted platform has to be in place before the request, because the test later answers
  // through this same object.
  engine::TrackingAuthorization::Use(platform);
  ASSERT_TRUE(TrackingConsent::IsTrackingAuthorizationRequired());
  std::vector<int32_t> answers;
  TrackingConsent::RequestTrackingAuthorization([&](int32_t status) { answers.push_back(status); });
  // Two frames pass without an answer. The list must stay empty, so a pending request may not
  // report a stand-by status such as the desktop's -1.
  app.Frames(2);
  EXPECT_TRUE(answers.empty());
  platform->Answer(3);
  // Checked straight after Answer, without a frame: the status arrives during that call, and the 3
  // is passed on unchanged.
  EXPECT_EQ(answers, std::vector<int32_t>{3});
}

// --- Persistent lookup -----------------------------------------------------------------------------------

std::shared_ptr<const engine::Template> Scene(const std::string& name, const std::string& json) {
  // The text is registered with its .json extension and loaded without it; a mismatch in the rest
  // of the path would leave the template unfound.
  engine::Resources::AddText("Tests/" + name + ".json", json);
  return engine::Resources::Load<engine::Template>("Tests/" + name);
}

TEST(PersistentServices, WithNoneInTheSceneOneIsCreatedOnAnObjectNamedAfterItsClassWithDefaults) {
  TestApp app;
  ProgressionAnalyticsManager& progression = ProgressionAnalyticsManager::Instance();
  AppEventAnalyticsManager& appEvents = AppEventAnalyticsManager::Instance();
  BackendManager& backend = BackendManager::instance();
  EXPECT_EQ(progression.Object().Name(), "ProgressionAnalyticsManager");
  EXPECT_EQ(appEvents.Object().Name(), "AppEventAnalyticsManager");
  EXPECT_EQ(backend.Object().Name(), "BackendManager");
  // These are the defaults that the next test overrides in its scene, so the two tests together
  // tell a created service from a found one.
  EXPECT_EQ(progression.adSdkName, "undefined");
  EXPECT_TRUE(progression.isAutoSendSessionInfo);
  EXPECT_TRUE(appEvents.isAutoSendSessionInfo);
  // Addresses are compared, not values: a second service with the same defaults would pass a
  // comparison of fields.
  EXPECT_EQ(&ProgressionAnalyticsManager::Instance(), &progression);
  EXPECT_EQ(&AppEventAnalyticsManager::Instance(), &appEvents);
  EXPECT_EQ(&BackendManager::instance(), &backend);
}

TEST(PersistentServices, OneInTheSceneIsUsedWithItsSettingsAndSurvivesSceneChanges) {
  TestApp app;
  // The name and both flags differ from the defaults, so reading them back shows that the scene's
  // components were used and none was created beside them.
  auto scene = Scene("WithWrappers", R"({"name": "WithWrappers", "children": [
      {"name": "Services", "components": [
        {"type": "ProgressionAnalyticsManager", "adSdkName": "AdNet", "isAutoSendSessionInfo": false},
        {"type": "AppEventAnalyticsManager", "isAutoSendSessionInfo": false}]}]})");
  ASSERT_TRUE(scene);
  app.World().ReplaceScene("WithWrappers", *scene);

  ProgressionAnalyticsManager& progression = ProgressionAnalyticsManager::Instance();
  AppEventAnalyticsManager& appEvents = AppEventAnalyticsManager::Instance();
  EXPECT_EQ(progression.Object().Name(), "Services");
  EXPECT_EQ(progression.adSdkName, "AdNet");
  EXPECT_FALSE(progression.isAutoSendSessionInfo);
  EXPECT_FALSE(appEvents.isAutoSendSessionInfo);

  app.World().ReplaceScene("Empty", *Scene("Empty", R"({"name": "Empty"})"));
  // The frame gives any destruction left over from the scene change time to happen before the
  // references are used again.
  app.Frame();
  EXPECT_EQ(&ProgressionAnalyticsManager::Instance(), &progression);
  EXPECT_EQ(&AppEventAnalyticsManager::Instance(), &appEvents);
  EXPECT_EQ(progression.adSdkName, "AdNet");
}

TEST(PersistentServices, ASecondInstanceDestroysItsObjectAndTheFirstStays) {
  TestApp app;
  // The first instance has to exist before the duplicate is added, since a lookup made afterwards
  // could settle on the one already in the scene.
  ProgressionAnalyticsManager& first = ProgressionAnalyticsManager::Instance();
  engine::SceneObject& duplicate = app.World().Create("Duplicate");
  duplicate.Add<ProgressionAnalyticsManager>();
  // A Ref turns false once its object is gone, so it can be tested after the frame, when the plain
  // reference may no longer be used. The whole object goes here, whereas a duplicate
  // VibratePluginBase removes only its component.
  engine::Ref<engine::SceneObject> duplicateRef(duplicate);
  app.Frame();
  EXPECT_FALSE(duplicateRef);
  EXPECT_EQ(&ProgressionAnalyticsManager::Instance(), &first);
}

TEST(PersistentServices, AnInstanceWhoseObjectWasDestroyedIsReplacedByAFreshOne) {
  TestApp app;
  engine::SceneObject& old = ProgressionAnalyticsManager::Instance().Object();
  engine::Ref<engine::SceneObject> oldRef(old);
  app.World().Destroy(old);
  app.Frame();
  ASSERT_FALSE(oldRef);
  // Only the name is checked. It is the one given to a created service, and an address would prove
  // little, as new memory may reuse the old place.
  EXPECT_EQ(ProgressionAnalyticsManager::Instance().Object().Name(), "ProgressionAnalyticsManager");
}

// --- Facets ----------------------------------------------------------------------------------------------

template <class Wrapper>
void ExpectOnlyManagerAndAnalyticsFacets(Wrapper& wrapper) {
  EXPECT_EQ(wrapper.AsAuthorization(), nullptr);
  EXPECT_EQ(wrapper.AsPushNotification(), nullptr);
  EXPECT_EQ(wrapper.AsDatabase(), nullptr);
  // The same questions are put again through IManager, so the wrapper and its manager facet have
  // to agree on what is offered.
  IManager& manager = wrapper.AsManager();
  EXPECT_EQ(manager.AsAnalytics(), wrapper.AsAnalytics());
  EXPECT_EQ(manager.AsAuthorization(), nullptr);
  EXPECT_EQ(manager.AsPushNotification(), nullptr);
  // Casting back to the wrapper shows that the analytics facet is the component itself and not a
  // helper object with a lifetime of its own.
  EXPECT_EQ(dynamic_cast<Wrapper*>(wrapper.AsAnalytics()), &wrapper);
}

TEST(Facets, WrappersOfferOnlyTheManagerAndAnalytics) {
  TestApp app;
  ExpectOnlyManagerAndAnalyticsFacets(ProgressionAnalyticsManager::Instance());
  ExpectOnlyManagerAndAnalyticsFacets(AppEventAnalyticsManager::Instance());
}

// A BackendManager that sets its override, as a platform-specific subclass would.
struct BackendWithAnalyticsOverride : BackendManager {
  // Sets the inherited field directly; currentAnalytics prefers it to the facet of the current
  // manager.
  void OverrideAnalytics(IAnalytics* analytics) { _currentAnalytics = analytics; }
};

TEST(BackendManagerFacets, ComeFromTheCurrentManagerUnlessOverriddenAndAreNoneWithoutEither) {
  TestApp app;
  // Added by hand because the test needs the subclass, while BackendManager::instance() hands out
  // the base type.
  BackendWithAnalyticsOverride& backend = app.World().Create("Backend").Add<BackendWithAnalyticsOverride>();
  EXPECT_EQ(backend.currentManager(), nullptr);
  EXPECT_EQ(backend.currentAnalytics(), nullptr);
  EXPECT_EQ(backend.currentAuthentication(), nullptr);
  EXPECT_EQ(backend.currentPushNotification(), nullptr);

  ProgressionAnalyticsManager& progression = ProgressionAnalyticsManager::Instance();
  backend.currentManager(&progression.AsManager());
  EXPECT_EQ(backend.currentManager(), &progression.AsManager());
  // Nothing is overridden yet, so analytics comes from the manager just set. Authentication stays
  // null because this wrapper offers no such facet.
  EXPECT_EQ(backend.currentAnalytics(), progression.AsAnalytics());
  EXPECT_EQ(backend.currentAuthentication(), nullptr);

  IAnalytics* appEvents = AppEventAnalyticsManager::Instance().AsAnalytics();
  backend.OverrideAnalytics(appEvents);
  // The manager is still set and still offers analytics, so this shows that the override takes
  // precedence.
  EXPECT_EQ(backend.currentAnalytics(), appEvents);

  // Only the manager's object is destroyed. The override points to the other service, so analytics
  // must outlive the manager it was set beside.
  app.World().Destroy(progression.Object());
  app.Frame();
  EXPECT_EQ(backend.currentManager(), nullptr);  // a destroyed service reads as none, never dangles
  EXPECT_EQ(backend.currentAnalytics(), appEvents);
}

}  // namespace
