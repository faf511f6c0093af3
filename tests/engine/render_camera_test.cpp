// The camera's conversions between world, viewport and screen points, and which camera is the main one.
#include <gtest/gtest.h>

#include "engine/app/engine_components.h"
#include "engine/assets/component_registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace {

using engine::Camera;
using engine::Vec3;

// The fixture places an orthographic camera of size 5 at (2, 3, -10) behind a 1080 by 1920 screen,
// and the tests compare its answers with values worked out by hand. Size is half the view's height
// in world units; the width follows from the screen's shape. Tests alter the camera, screen or
// objects in place, which is harmless to the others because gtest builds a new fixture for each
// test.
class CameraTest : public ::testing::Test {
 protected:
  CameraTest() : world(Registry()) {
    world.Screen().width = 1080;
    world.Screen().height = 1920;
    // The object has a telling name but no MainCamera tag, which the test of the main camera
    // relies on.
    engine::SceneObject& o = world.Create("Main Camera");
    o.GetTransform().Position({2, 3, -10});
    camera = &o.Add<Camera>();
    camera->OrthographicSize(5);
  }
  static const engine::ComponentRegistry& Registry() {
    // Built on first use and shared by the fixture's tests; being static, it outlives the worlds
    // constructed from it.
    static engine::ComponentRegistry r = [] {
      engine::ComponentRegistry reg;
      engine::RegisterEngineComponents(reg);
      return reg;
    }();
    return r;
  }
  engine::World world;
  Camera* camera = nullptr;
};

// The tolerance allows for float rounding: near 4224, the largest screen coordinate used here,
// neighbouring floats lie about 0.0005 apart.
void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST_F(CameraTest, ConvertsBetweenWorldViewportAndScreen) {
  // 1080 × 1920 with size 5: the view is 10 units high and 5.625 wide, centred on (2, 3); z is the distance.
  struct Case {
    const char* what;
    Vec3 world, viewport, screen;
  };
  // For the lower right point, 1.40625 / 5.625 = 0.25 right of centre gives viewport x 0.75 and
  // pixel 810. Its y is 2.5 / 10 below centre, so 0.25 and pixel 480, and its z is -5 - (-10) = 5.
  const Case cases[] = {
      {"centre", {2, 3, 0}, {0.5f, 0.5f, 10}, {540, 960, 10}},
      {"bottom-left corner", {2 - 2.8125f, -2, 0}, {0, 0, 10}, {0, 0, 10}},
      {"top-right corner", {2 + 2.8125f, 8, 0}, {1, 1, 10}, {1080, 1920, 10}},
      {"lower right, nearer", {2 + 1.40625f, 0.5f, -5}, {0.75f, 0.25f, 5}, {810, 480, 5}},
      {"outside the view",
       {-5, 20, 0},
       {(-7 / 5.625f) + 0.5f, 2.2f, 10},
       {(-7 / 5.625f + 0.5f) * 1080, 2.2f * 1920, 10}},
  };
  for (const Case& c : cases) {
    ExpectNear(camera->WorldToViewportPoint(c.world), c.viewport, c.what);
    ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, c.what);
    ExpectNear(camera->ViewportToWorldPoint(c.viewport), c.world, c.what);
    ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world, c.what);
    ExpectNear(camera->ScreenToViewportPoint(c.screen), c.viewport, c.what);
  }
}

TEST_F(CameraTest, AspectAndZoomFollowTheScreenAndTheSize) {
  EXPECT_FLOAT_EQ(camera->Aspect(), 1080.0f / 1920.0f);
  // 1920 pixels spread over a view 10 units high.
  EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 192.0f);
  camera->OrthographicSize(10);
  // Size 10 doubles the view to 20 by 11.25 units, so the top-right corner is 5.625 right of and
  // 10 above the camera. Distance 0 puts the point in the camera's own plane, z = -10.
  ExpectNear(camera->ViewportToWorldPoint({1, 1, 0}), {2 + 5.625f, 13, -10}, "zoomed out");
  world.Screen().width = 1920;  // turned to landscape
  world.Screen().height = 1080;
  EXPECT_FLOAT_EQ(camera->Aspect(), 1920.0f / 1080.0f);
  ExpectNear(camera->ViewportToWorldPoint({1, 0, 0}), {2 + 10 * 1920.0f / 1080.0f, -7, -10}, "landscape");
}

TEST_F(CameraTest, RefusesASizeThatIsNotPositive) {
  // The echo setting is global, so it is switched back on right after the call that is meant to be
  // refused.
  engine::Log::EchoToStderr(false);
  camera->OrthographicSize(0);
  engine::Log::EchoToStderr(true);
  EXPECT_GT(camera->OrthographicSize(), 0);
  // A stored size of zero would make the view zero units high, and the division by it would show
  // up here as a non-finite coordinate.
  Vec3 p = camera->WorldToScreenPoint({3, 3, 0});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirstActive) {
  EXPECT_EQ(Camera::Main(), camera);
  engine::SceneObject& second = world.Create("Second");
  Camera& other = second.Add<Camera>();
  EXPECT_EQ(Camera::Main(), camera) << "untagged: the first to become active";
  second.Tag("MainCamera");
  EXPECT_EQ(Camera::Main(), &other);
  // The tag stays on the second camera, so this shows that being active is required before the tag
  // counts.
  second.SetActive(false);
  EXPECT_EQ(Camera::Main(), camera) << "an inactive camera is never the main one";
  camera->Object().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
