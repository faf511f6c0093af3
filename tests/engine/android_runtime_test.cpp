// The Android runtime bridge's accessor: none on a desktop, and process state of the World that installed it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/component_registry.h"
#include "engine/core/world.h"
#include "support/stand_in_android_runtime.h"

namespace {

// Nothing installs a bridge here, so Current() gives null, and Require() turns that into the
// JavaException that failing calls also throw, letting one catch cover both.
TEST(AndroidRuntime, ADesktopHasNoneAndRequiringOneThrowsLikeAFailedCall) {
  engine::ComponentRegistry registry;
  engine::World world(registry);
  EXPECT_EQ(engine::AndroidRuntime::Current(), nullptr);
  EXPECT_THROW(engine::AndroidRuntime::Require(), engine::JavaException);
}

TEST(AndroidRuntime, AnInstalledRuntimeBelongsToItsWorld) {
  engine::ComponentRegistry registry;
  // The shared pointer outlives the inner World, so the null read afterwards comes from that World
  // ending, not from the device being destroyed.
  auto device = std::make_shared<engine::StandInAndroidRuntime>();
  {
    engine::World world(registry);
    engine::AndroidRuntime::Install(device);
    EXPECT_EQ(engine::AndroidRuntime::Current(), device.get());
  }
  engine::World fresh(registry);
  EXPECT_EQ(engine::AndroidRuntime::Current(), nullptr);
}

TEST(StandInAndroidRuntime, BehavesLikeTheDeviceItsScriptDescribes) {
  engine::ComponentRegistry registry;
  engine::World world(registry);
  engine::StandInAndroidRuntime device;
  // One level below 26, where the class lookup starts to succeed.
  device.apiLevel = 25;

  EXPECT_THROW(device.FindClass("android.os.VibrationEffect"), engine::JavaException)
      << "added in API level 26";
  device.apiLevel = 26;
  engine::JavaRef effects = device.FindClass("android.os.VibrationEffect");
  // Each pair breaks one limit and keeps the other argument valid: amplitude 0 and 256 lie just
  // outside 1 to 255, and a duration of 0 is refused.
  for (auto [milliseconds, amplitude] : {std::pair{50, 0}, std::pair{50, 256}, std::pair{0, 255}})
    EXPECT_THROW(
        device.CallStaticObjectMethod(effects, "createOneShot",
                                      {engine::JavaArg::Long(milliseconds), engine::JavaArg::Int(amplitude)}),
        engine::JavaException);
  device.Release(effects);
  EXPECT_THROW(device.CallStaticObjectMethod(effects, "createOneShot", {}), engine::JavaException)
      << "a released handle reads as null";
  // Zero also shows that the refused lookup and calls left no handle behind.
  EXPECT_EQ(device.LiveRefs(), 0u);
}

}  // namespace
