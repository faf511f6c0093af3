// The camera window: pushes after a target that left the dead zone, the top clamp, the easing and the floor.
#include "camera/camera_window.h"

#include <gtest/gtest.h>

#include <cmath>

#include "camera/follow_camera.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/game_scene_run.h"
#include "game/rabbit.h"
#include "support/test_app.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using velmora::CameraWindow;
using velmora::FollowCamera;

// A camera at (0, 0, -10) with a view 2 high (size 1), a window of (4, 2) centred on the origin and a target.
class CameraWindowTest : public ::testing::Test {
 protected:
  CameraWindowTest() {
    engine::SceneObject& cam = app.World().Create("Camera");
    cam.GetTransform().Position({0, 0, -10});
    cam.Add<engine::Camera>().OrthographicSize(1);
    follow = &cam.Add<FollowCamera>();
    follow->windowDriven = true;
    follow->limitUp = 100;
    window = &cam.Add<CameraWindow>();
    window->camera2D = follow;
    window->SetSize({4, 2});
    window->SetPosition({0, 0});
    rabbit = &app.World().Create("Rabbit").GetTransform();
    follow->AddCameraTarget(*rabbit);
  }
  Vec3 CameraAt() { return follow->GetTransform().Position(); }

  testing_support::TestApp app;
  FollowCamera* follow = nullptr;
  CameraWindow* window = nullptr;
  engine::Transform* rabbit = nullptr;
};

TEST_F(CameraWindowTest, ATargetLevelWithTheCentreIsCaughtUpInOnePush) {
  rabbit->Position({3, 0, 0});
  app.Frame();
  EXPECT_NEAR(window->position().x, 1, 1e-6f);
  EXPECT_NEAR(window->position().y, 0, 1e-6f);
  EXPECT_NEAR(window->targetCameraPosition.x, 1, 1e-6f);
  EXPECT_NEAR(window->vertexes()[1].x, 3, 1e-6f) << "the corners move with the window";
  app.Frames(5);
  EXPECT_NEAR(window->position().x, 1, 1e-6f) << "on the edge, but nothing is left to catch up";
  EXPECT_NEAR(window->targetCameraPosition.x, 1, 1e-6f);
}

TEST_F(CameraWindowTest, AnOffCentreTargetIsCaughtUpOverSeveralFrames) {
  rabbit->Position({3, 2, 0});
  app.Frame();
  EXPECT_NEAR(window->position().x, 3 / std::sqrt(13.0f), 1e-5f);
  EXPECT_NEAR(window->position().y, 2 / std::sqrt(13.0f), 1e-5f);
  EXPECT_NEAR(window->targetCameraPosition.x, 0.832f, 1e-3f);
  EXPECT_NEAR(window->targetCameraPosition.y, 0.555f, 1e-3f);
  Vec2 first = window->position();
  app.Frame();
  EXPECT_GT(window->position().x, first.x);
  EXPECT_GT(window->position().y, first.y);
}

TEST_F(CameraWindowTest, ATargetInsideLeavesTheGoalAndTheCameraEasesToGoalPlusOffset) {
  rabbit->Position({0.5f, 0.5f, 0});
  window->offsetPosition = {3, 0, 0};
  app.Frame();
  EXPECT_EQ(window->targetCameraPosition, (Vec3{0, 0, -10}));
  EXPECT_NEAR(CameraAt().x, 3 * 2.0f / 15, 1e-5f) << "2/15 of the way at 1/60 s";
}

TEST_F(CameraWindowTest, TheEasingJumpsToTheGoalWhenAFrameLastsAnEighthOfASecondOrMore) {
  struct Case {
    float timeScale;  // of a 1/60 s frame
    float fraction;
  };
  for (Case c : {Case{1, 2.0f / 15}, Case{3, 0.4f}, Case{7.5f, 1}, Case{20, 1}}) {
    follow->GetTransform().Position({0, 0, -10});
    app.World().Clock().timeScale = c.timeScale;
    window->offsetPosition = {3, 0, 0};
    app.Frame();
    EXPECT_NEAR(CameraAt().x, 3 * c.fraction, 1e-4f) << c.timeScale;
  }
}

TEST_F(CameraWindowTest, APushNeverLiftsTheTopOfTheViewAboveTheLimit) {
  follow->limitUp = 3;
  rabbit->Position({0, 5, 0});
  app.Frame();
  // The view is 1 above its centre: the goal stops at y 2, and the window by the same amount.
  EXPECT_NEAR(window->targetCameraPosition.y, 2, 1e-5f);
  EXPECT_NEAR(window->position().y, 2, 1e-5f);
  app.Frames(3);
  EXPECT_NEAR(window->targetCameraPosition.y, 2, 1e-5f);
  // A goal that is already too high is pulled down by the next push.
  window->targetCameraPosition.y = 4;
  rabbit->Position({0, 9, 0});
  app.Frame();
  EXPECT_NEAR(window->targetCameraPosition.y, 2, 1e-5f);
}

TEST(CameraWindowFloor, TheFloorHoldsTheCameraUpUnlessTheRabbitFalls) {
  game_test::GameSceneRun run;
  run.Frame();
  run.FreezeTime();  // no easing, no physics: only the floor can move the camera
  velmora::Rabbit& rabbit = *run.Manager().rabbit();
  rabbit.rigidbody->Velocity({0, -1});
  CameraWindow& window = *run.Manager().cameraWindow;
  engine::Transform& camera = run.Manager().followCamera->GetTransform();
  float y = camera.Position().y;

  rabbit.status = velmora::RabbitStatusEnum::Fall;
  window.limitY = y + 5;
  run.Frame();
  EXPECT_FLOAT_EQ(camera.Position().y, y);
  rabbit.status = velmora::RabbitStatusEnum::Land;
  run.Frame();
  EXPECT_FLOAT_EQ(camera.Position().y, y + 5);
}

}  // namespace
