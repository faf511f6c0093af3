// The vibration plug-in against a scripted Android device, the desktop dummy, and the persistent singleton.
#include "vibration/vibrate_plugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/game_registry.h"
#include "support/stand_in_android_runtime.h"
#include "support/test_app.h"
#include "vibration/vibrate_plugin_android.h"
#include "vibration/vibrate_plugin_dummy.h"

namespace {

using velmora::VibratePluginAndroid;
using velmora::VibratePluginDummy;
using Vibration = engine::StandInAndroidRuntime::Vibration;
using Pattern = void (velmora::VibratePluginBase<>::*)();

// Drives the vibration plug-ins through a scripted device that records calls, vibrations and live
// handles. Phone builds a world and installs the device; a test then gets a plug-in, whose
// creation runs the set-up, calls patterns on it and compares the records and the log. Failures
// are injected by naming a call in failingCall, before the plug-in exists to break the set-up or
// afterwards to break a pattern. The last tests cover how the singleton is created, adopted and
// kept, and which plug-in the access point picks.
constexpr int kDefaultAmplitude = -1;  // what a timed vibration uses

/// A fresh process on a phone with the given device script.
struct Phone {
  // Members are built before this body runs, although they are declared further down, so the
  // device exists here and its script is complete before Install makes it reachable.
  explicit Phone(int apiLevel = 26, bool hasVibrator = true, std::string failingCall = "") {
    engine::Log::EchoToStderr(false);
    device->apiLevel = apiLevel;
    device->hasVibrator = hasVibrator;
    device->failingCall = std::move(failingCall);
    engine::AndroidRuntime::Install(device);
  }

  /// Log lines written from now on (the set-up's lines are usually not the point).
  std::vector<std::string> LogSince(size_t start) const {
    // The texts are copied, so the result does not change when more lines are logged.
    std::vector<std::string> out;
    const auto& lines = engine::Log::Lines();
    for (size_t i = start; i < lines.size(); ++i) out.push_back(lines[i].text);
    return out;
  }
  size_t ExceptionLines() const {
    size_t n = 0;
    // Each comparison adds 0 or 1.
    for (const auto& l : engine::Log::Lines()) n += l.level == engine::LogLevel::Exception;
    return n;
  }

  engine::World world{velmora::GameRegistry()};
  std::shared_ptr<engine::StandInAndroidRuntime> device = std::make_shared<engine::StandInAndroidRuntime>();
};

std::shared_ptr<const engine::Template> SceneFrom(const std::string& json) {
  std::string error;
  auto scene = engine::Template::Parse(json, "Tests/Scene.json", error);
  // ASSERT macros work only in functions that return void, so a parse error is recorded with
  // EXPECT, along with its text.
  EXPECT_TRUE(scene) << error;
  return scene;
}

// --- Patterns per OS version -------------------------------------------------------------------------------

TEST(VibratePluginAndroid, PatternsUseOneShotEffectsFromApiLevel26AndTimedVibrationsBefore) {
  struct Row {
    int apiLevel;
    Pattern pattern;
    std::string call;
    Vibration vibration;
  };
  // Levels 25 and 26 sit on both sides of the switch, and 34 shows that later versions stay with
  // effects. Timed vibrations carry no strength, so Short and ShortImpact are the same call at 25;
  // at 26 they differ by amplitude, 76 against 255.
  const std::vector<Row> rows = {
      {25, &velmora::VibratePluginBase<>::Short, "vibrator.vibrate(50)", {50, kDefaultAmplitude}},
      {25, &velmora::VibratePluginBase<>::ShortImpact, "vibrator.vibrate(50)", {50, kDefaultAmplitude}},
      {25, &velmora::VibratePluginBase<>::LongImpact, "vibrator.vibrate(300)", {300, kDefaultAmplitude}},
      {26,
       &velmora::VibratePluginBase<>::Short,
       "vibrator.vibrate(VibrationEffect.createOneShot(50, 76))",
       {50, 76}},
      {26,
       &velmora::VibratePluginBase<>::ShortImpact,
       "vibrator.vibrate(VibrationEffect.createOneShot(50, 255))",
       {50, 255}},
      {26,
       &velmora::VibratePluginBase<>::LongImpact,
       "vibrator.vibrate(VibrationEffect.createOneShot(300, 255))",
       {300, 255}},
      {34,
       &velmora::VibratePluginBase<>::Short,
       "vibrator.vibrate(VibrationEffect.createOneShot(50, 76))",
       {50, 76}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("API level " + std::to_string(row.apiLevel) + ", expecting " + row.call);
    Phone phone(row.apiLevel);
    VibratePluginAndroid& plugin = VibratePluginAndroid::Instance();
    ASSERT_TRUE(plugin.IsInitialized());
    // Taken after the set-up, so the handles the plug-in keeps for itself are part of the baseline
    // and only a leaked effect changes the count.
    size_t heldBefore = phone.device->LiveRefs();

    (plugin.*row.pattern)();

    EXPECT_EQ(phone.device->Calls().back(), row.call);
    // The whole list is compared, so a pattern that vibrated twice would fail too.
    EXPECT_EQ(phone.device->Vibrations(), std::vector<Vibration>{row.vibration});
    EXPECT_TRUE(phone.LogSince(0).empty());
    EXPECT_EQ(phone.device->LiveRefs(), heldBefore) << "the effect handle must be given back";
  }
}

TEST(VibratePluginAndroid, SetUpReachesTheVibratorThroughTheHostActivityAndReleasesWhatItBorrowed) {
  Phone phone(26);
  VibratePluginAndroid::Instance();

  // The order matters as well as the content: the activity has to be reached before its service
  // can be asked for, and VibrationEffect is looked up last, after the version is read.
  EXPECT_EQ(phone.device->Calls(), (std::vector<std::string>{
                                       "class com.velmora.app.VelmoraActivity",
                                       "com.velmora.app.VelmoraActivity.currentActivity",
                                       "activity.getSystemService(\"vibrator\")",
                                       "class android.os.Build$VERSION",
                                       "android.os.Build$VERSION.SDK_INT",
                                       "class android.os.VibrationEffect",
                                   }));
  // The activity, its class and the version class are needed only during the set-up and must be
  // released by its end.
  EXPECT_EQ(phone.device->LiveRefs(), 2u) << "only the vibrator and VibrationEffect stay held";
}

// --- Mute --------------------------------------------------------------------------------------------------

TEST(VibratePluginAndroid, MutedPatternsDoNothingButVibrateStillVibrates) {
  Phone phone(26);
  VibratePluginAndroid& plugin = VibratePluginAndroid::Instance();
  // The set-up has already made calls, so the muted patterns are measured against this count
  // instead of zero.
  size_t callsBefore = phone.device->Calls().size();
  plugin.IsMute(true);

  plugin.Short();
  plugin.ShortImpact();
  plugin.LongImpact();
  // A muted pattern returns before it even asks the device whether it has a vibrator, since that
  // question would be recorded as a call.
  EXPECT_EQ(phone.device->Calls().size(), callsBefore);
  EXPECT_TRUE(phone.LogSince(0).empty());

  // Mute is a rule of the patterns only; a direct Vibrate passes its duration and amplitude
  // straight on.
  plugin.Vibrate(100, 128);
  EXPECT_EQ(phone.device->Vibrations(), (std::vector<Vibration>{{100, 128}}));

  plugin.IsMute(false);
  plugin.Short();
  // One from the direct Vibrate and one from Short after unmuting; the three muted patterns added
  // none.
  EXPECT_EQ(phone.device->Vibrations().size(), 2u);
}

TEST(VibratePluginDummy, EachPatternLogsOneLineThatSaysWhetherItWasMuted) {
  struct Row {
    Pattern pattern;
    bool mute;
    std::string line;
  };
  const std::vector<Row> rows = {
      {&velmora::VibratePluginBase<>::Short, false, "vibrate : short"},
      {&velmora::VibratePluginBase<>::Short, true, "vibrate muted : short"},
      {&velmora::VibratePluginBase<>::ShortImpact, false, "vibrate : short impact"},
      {&velmora::VibratePluginBase<>::ShortImpact, true, "vibrate muted : short impact"},
      {&velmora::VibratePluginBase<>::LongImpact, false, "vibrate : long impact"},
      {&velmora::VibratePluginBase<>::LongImpact, true, "vibrate muted : long impact"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    engine::Log::EchoToStderr(false);
    // A new world per row gives a new dummy, and the count below relies on the log starting empty
    // with it.
    engine::World world(velmora::GameRegistry());
    VibratePluginDummy& plugin = VibratePluginDummy::Instance();
    EXPECT_TRUE(plugin.IsInitialized());
    // The dummy reports no vibrator and still logs its patterns, so the log line does not depend
    // on this answer.
    EXPECT_FALSE(plugin.HasVibrator());
    plugin.IsMute(row.mute);

    (plugin.*row.pattern)();

    // Exactly one line also means that creating the dummy and setting mute write nothing.
    ASSERT_EQ(engine::Log::Lines().size(), 1u);
    EXPECT_EQ(engine::Log::Lines()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(engine::Log::Lines()[0].text, row.line);
  }
}

// --- Durations and amplitudes ------------------------------------------------------------------------------

TEST(VibratePluginAndroid, AmplitudesAreClampedToTheDeviceRange) {
  struct Row {
    int written;
    int stored;
  };
  // The range is 1 to 255: 0 and -40 rise to 1, 300 drops to 255, and the two limits themselves
  // pass unchanged.
  const std::vector<Row> rows = {{0, 1}, {300, 255}, {128, 128}, {1, 1}, {255, 255}, {-40, 1}};
  Phone phone(26);
  VibratePluginAndroid& plugin = VibratePluginAndroid::Instance();
  for (const Row& row : rows) {
    SCOPED_TRACE("written " + std::to_string(row.written));
    // The overload with an argument stores the clamped value and the one without returns it, so
    // the clamp happens on writing.
    plugin.VibratePowerDefault(row.written);
    plugin.VibratePowerImpact(row.written);
    EXPECT_EQ(plugin.VibratePowerDefault(), row.stored);
    EXPECT_EQ(plugin.VibratePowerImpact(), row.stored);

    // Short plays the default power, which proves that the clamped value reaches the device. This
    // needs level 26, as timed vibrations ignore the amplitude.
    plugin.Short();
    EXPECT_EQ(phone.device->Vibrations().back(), (Vibration{50, row.stored}));
  }
}

TEST(VibratePluginAndroid, DurationsAreStoredAsGivenAndUsedByTheirPatterns) {
  Phone phone(26);
  VibratePluginAndroid& plugin = VibratePluginAndroid::Instance();
  // Durations are not clamped the way amplitudes are: 1500 arrives as 1500. The amplitudes keep
  // their defaults of 76, 255 and 255.
  plugin.VibrateTimeShort(20);
  plugin.VibrateTimeShortImpact(80);
  plugin.VibrateTimeLongImpact(1500);

  plugin.Short();
  plugin.ShortImpact();
  plugin.LongImpact();

  EXPECT_EQ(phone.device->Vibrations(), (std::vector<Vibration>{{20, 76}, {80, 255}, {1500, 255}}));
}

// --- Failures ----------------------------------------------------------------------------------------------

TEST(VibratePluginAndroid, BeforeASuccessfulSetUpEveryPatternSaysSoAndDoesNotVibrate) {
  Phone phone(26, true, "getSystemService");
  VibratePluginAndroid& plugin = VibratePluginAndroid::Instance();
  ASSERT_FALSE(plugin.IsInitialized());
  // The failed set-up has already logged, so only lines from here on belong to the pattern.
  size_t start = engine::Log::Lines().size();

  plugin.Short();

  // The pattern does not stop at the first message: it reports the missing set-up, then goes on to
  // the vibrator check, which reports as well.
  EXPECT_EQ(phone.LogSince(start), (std::vector<std::string>{"not initialized.", "not hasVibrator."}));
  EXPECT_EQ(engine::Log::Lines()[start].level, engine::LogLevel::Error);
  EXPECT_EQ(engine::Log::Lines()[start + 1].level, engine::LogLevel::Error);
  EXPECT_TRUE(phone.device->Vibrations().empty());
}

TEST(VibratePluginAndroid, APhoneWithoutAMotorIsToldSoOnEveryPattern) {
  Phone phone(26, /*hasVibrator=*/false);
  VibratePluginAndroid& plugin = VibratePluginAndroid::Instance();
  // A missing motor is not a set-up failure; it comes to light only when a pattern asks the
  // device.
  ASSERT_TRUE(plugin.IsInitialized());

  plugin.LongImpact();

  EXPECT_EQ(phone.LogSince(0), std::vector<std::string>{"not hasVibrator."});
  // The question is the last call made, so no vibration was attempted after the answer.
  EXPECT_EQ(phone.device->Calls().back(), "vibrator.hasVibrator()");
}

TEST(VibratePluginAndroid, AFailingCallDuringSetUpIsLoggedAndLeavesItUninitializedWithoutLeakingHandles) {
  // These follow the order of the set-up, so each row breaks it one step later, with more handles
  // already taken.
  const std::vector<std::string> failingCalls = {
      "com.velmora.app.VelmoraActivity", "currentActivity", "getSystemService",
      "android.os.Build$VERSION",        "SDK_INT",         "android.os.VibrationEffect",
  };
  for (const std::string& failing : failingCalls) {
    SCOPED_TRACE(failing);
    Phone phone(26, true, failing);
    // Added directly because Instance would retry the set-up and log a second exception, which
    // breaks the count of one below.
    auto& plugin = phone.world.Create("Vibration").Add<VibratePluginAndroid>();

    EXPECT_FALSE(plugin.IsInitialized());
    ASSERT_EQ(phone.ExceptionLines(), 1u);
    EXPECT_NE(engine::Log::Lines().back().text.find(failing), std::string::npos);

    // Handles taken before the failing step may be held until the plug-in is destroyed, but none
    // may remain after that. In the last row the vibrator had already been fetched.
    phone.world.DestroyNow(plugin.Object());
    EXPECT_EQ(phone.device->LiveRefs(), 0u);
  }
}

TEST(VibratePluginAndroid, InstanceRetriesAFailedSetUpOnce) {
  Phone phone(26, true, "SDK_INT");
  VibratePluginAndroid::Instance();
  // Adding the component runs the set-up once; Instance then finds it uninitialized and tries a
  // single time more.
  EXPECT_EQ(phone.ExceptionLines(), 2u) << "once on creation, once more by Instance";

  // The device works from here on, yet Instance retries only for a plug-in it has just created, so
  // recovery takes an explicit Initialize.
  phone.device->failingCall.clear();
  VibratePluginAndroid& plugin = VibratePluginAndroid::Instance();
  EXPECT_FALSE(plugin.IsInitialized()) << "an existing singleton is returned as it is";
  plugin.Initialize();
  EXPECT_TRUE(plugin.IsInitialized());
}

TEST(VibratePluginAndroid, WithoutAnAndroidRuntimeTheSetUpFailsLikeABrokenBridge) {
  engine::Log::EchoToStderr(false);
  // A bare world instead of a Phone, because Phone would install a runtime.
  engine::World world(velmora::GameRegistry());
  auto& plugin = world.Create("Vibration").Add<VibratePluginAndroid>();

  EXPECT_FALSE(plugin.IsInitialized());
  EXPECT_EQ(engine::Log::Lines().front().level, engine::LogLevel::Exception);
  // With no vibrator to ask, the pattern logs and returns instead of throwing.
  plugin.ShortImpact();
  EXPECT_TRUE(engine::Log::Contains("not hasVibrator."));
}

TEST(VibratePluginAndroid, AFailingCallWhileVibratingReachesTheCaller) {
  struct Row {
    int apiLevel;
    std::string failing;
  };
  // createOneShot is tried only at 26, because the timed path at 25 never creates an effect.
  const std::vector<Row> rows = {
      {26, "hasVibrator"}, {26, "createOneShot"}, {26, "vibrate"}, {25, "vibrate"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.failing + " at API level " + std::to_string(row.apiLevel));
    Phone phone(row.apiLevel);
    VibratePluginAndroid& plugin = VibratePluginAndroid::Instance();
    size_t held = phone.device->LiveRefs();
    // Set only after Instance has finished, so the set-up succeeds and the pattern is what fails.
    phone.device->failingCall = row.failing;

    // Unlike the set-up, which logs a Java exception and carries on, a pattern lets it through to
    // its caller.
    EXPECT_THROW(plugin.ShortImpact(), engine::JavaException);
    EXPECT_TRUE(phone.device->Vibrations().empty());
    // When vibrate fails the effect has already been created, so its handle must be released on
    // the way out of the exception.
    EXPECT_EQ(phone.device->LiveRefs(), held);
  }
}

// --- The persistent singleton ------------------------------------------------------------------------------

TEST(VibratePluginSingleton, IsCreatedOnANamedObjectAndSurvivesSceneChanges) {
  Phone phone;
  VibratePluginAndroid& plugin = VibratePluginAndroid::Instance();
  // A singleton that creates its own object names it after the qualified type.
  EXPECT_EQ(plugin.Object().Name(), "velmora::VibratePluginAndroid");
  EXPECT_TRUE(phone.world.IsKeptAcrossScenes(plugin.Object()));

  phone.world.ReplaceScene("Next", *SceneFrom(R"({"name": "Next"})"));

  // The old reference is still good because the object was kept across the change; a second
  // plug-in would also show in the count below.
  EXPECT_EQ(&VibratePluginAndroid::Instance(), &plugin);
  EXPECT_EQ(phone.world.FindAll<VibratePluginAndroid>().size(), 1u);
}

TEST(VibratePluginSingleton, AdoptsAPlugInPlacedInTheScene) {
  Phone phone;
  phone.world.ReplaceScene("Title", *SceneFrom(R"({"name": "Title", "children": [
                               {"name": "Vibration", "components": [{"type": "VibratePluginAndroid"}]}]})"));

  VibratePluginAndroid& plugin = VibratePluginAndroid::Instance();

  // Adoption keeps the object and its name from the scene and marks it to outlive that scene,
  // instead of creating a new one.
  EXPECT_EQ(plugin.Object().Name(), "Vibration");
  EXPECT_TRUE(plugin.IsInitialized());
  EXPECT_TRUE(phone.world.IsKeptAcrossScenes(plugin.Object()));
  EXPECT_EQ(phone.world.FindAll<VibratePluginAndroid>().size(), 1u);
}

TEST(VibratePluginSingleton, ADuplicateCreatedLaterDestroysItselfButItsObjectStays) {
  Phone phone;
  VibratePluginAndroid& first = VibratePluginAndroid::Instance();
  size_t callsBefore = phone.device->Calls().size();

  engine::SceneObject& other = phone.world.Create("Second");
  other.Add<VibratePluginAndroid>();
  // The duplicate only queues its own destruction, so it is still attached until the queue is
  // drained.
  phone.world.DrainDestroys();

  EXPECT_EQ(other.Get<VibratePluginAndroid>(), nullptr);
  // Only the component goes. The object may carry other things, so it stays, and it is not marked
  // as kept either.
  EXPECT_EQ(phone.world.FindObject("Second"), &other);
  EXPECT_FALSE(phone.world.IsKeptAcrossScenes(other));
  EXPECT_EQ(phone.device->Calls().size(), callsBefore) << "the duplicate must not touch the device";
  EXPECT_EQ(&VibratePluginAndroid::Instance(), &first);
}

TEST(VibratePluginSingleton, TwoPlugInsMadeBeforeTheFirstInstanceBothStayAndTheFirstIsAdopted) {
  Phone phone;
  // No singleton has been chosen yet, so neither plug-in counts as a duplicate and both run their
  // set-up.
  auto& a = phone.world.Create("A").Add<VibratePluginAndroid>();
  auto& b = phone.world.Create("B").Add<VibratePluginAndroid>();
  EXPECT_TRUE(a.IsInitialized());
  EXPECT_TRUE(b.IsInitialized());

  EXPECT_EQ(&VibratePluginAndroid::Instance(), &a);
  // Draining shows that adopting the first did not queue the second for destruction.
  phone.world.DrainDestroys();
  EXPECT_EQ(phone.world.FindAll<VibratePluginAndroid>().size(), 2u);
}

TEST(VibratePluginSingleton, RepeatedInitializeRedoesTheSetUpWithoutPilingUpHandles) {
  Phone phone(26);
  VibratePluginAndroid& plugin = VibratePluginAndroid::Instance();
  size_t held = phone.device->LiveRefs();
  // The calls of one full set-up, used as the unit for the repeats below.
  size_t calls = phone.device->Calls().size();

  plugin.Initialize();
  plugin.Initialize();

  // One set-up by Instance and two by hand: with 6 calls each, that makes 18. An early return for
  // an initialized plug-in would leave it at 6.
  EXPECT_EQ(phone.device->Calls().size(), 3 * calls);
  // Each repeat has to release the old vibrator and effect class handles when it takes new ones,
  // or the count would grow with every run.
  EXPECT_EQ(phone.device->LiveRefs(), held);
  phone.world.DestroyNow(plugin.Object());
  EXPECT_EQ(phone.device->LiveRefs(), 0u);
}

// --- The access point and scene bindings -------------------------------------------------------------------

TEST(VibratePlugin, GivesTheAndroidPlugInWhereThereIsARuntimeAndTheDummyOnADesktop) {
  {
    // The inner block ends the phone's life before the desktop world is built, so the two worlds
    // never exist together.
    Phone phone;
    EXPECT_NE(dynamic_cast<VibratePluginAndroid*>(&velmora::VibratePlugin::Instance()), nullptr);
  }
  engine::World desktop(velmora::GameRegistry());
  velmora::IVibratePlugin& plugin = velmora::VibratePlugin::Instance();
  auto* dummy = dynamic_cast<VibratePluginDummy*>(&plugin);
  ASSERT_NE(dummy, nullptr);
  EXPECT_EQ(dummy->Object().Name(), "velmora::VibratePluginDummy");
  EXPECT_TRUE(desktop.IsKeptAcrossScenes(dummy->Object()));
  // Asking again returns the same dummy, so callers share one mute state.
  EXPECT_EQ(&velmora::VibratePlugin::Instance(), &plugin);
}

TEST(VibratePlugin, PatternsCanBeCalledByNameFromSceneData) {
  Phone phone(26);
  VibratePluginAndroid& plugin = VibratePluginAndroid::Instance();

  // Scene data refers to methods by text, so the registry must know the pattern's name. The result
  // says the call was made, and the vibration below shows that it reached the device.
  EXPECT_TRUE(phone.world.Registry().Invoke(plugin, "LongImpact"));

  EXPECT_EQ(phone.device->Vibrations(), (std::vector<Vibration>{{300, 255}}));
}

}  // namespace
