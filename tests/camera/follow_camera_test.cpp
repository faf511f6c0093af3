// The follow camera on its own: the snap to the first target, the one-off ChangeTarget, target removal and
// the flag that hands the camera to the window.
#include "camera/follow_camera.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "support/test_app.h"

namespace {

using engine::Vec3;
using velmora::FollowCamera;

// The camera starts at (1, 2, -10), away from the origin, so a camera that was not moved can be
// told from one sent to zero.
class FollowCameraTest : public ::testing::Test {
 protected:
  FollowCameraTest() {
    engine::SceneObject& cam = app.World().Create("Camera");
    cam.Add<engine::Camera>();
    follow = &cam.Add<FollowCamera>();
    cam.GetTransform().Position({1, 2, -10});
  }
  engine::Transform& Target(const char* name, Vec3 at) {
    engine::Transform& t = app.World().Create(name).GetTransform();
    t.Position(at);
    return t;
  }
  Vec3 CameraAt() { return follow->GetTransform().Position(); }

  testing_support::TestApp app;
  FollowCamera* follow = nullptr;
};

TEST_F(FollowCameraTest, WithoutTargetsTheCameraStaysPut) {
  app.Frames(3);
  EXPECT_EQ(CameraAt(), (Vec3{1, 2, -10}));
}

TEST_F(FollowCameraTest, ATargetAtZeroZKeepsTheCameraAtItsStartingZ) {
  // One frame passes before the target exists, so the target joins a camera that is already
  // running with its own z.
  app.Frame();
  engine::Transform& rabbit = Target("Rabbit", {3, 4, 0});
  follow->AddCameraTarget(rabbit);
  app.Frame();
  EXPECT_EQ(CameraAt(), (Vec3{3, 4, -10}));
  rabbit.Position({-6, 1, 0});
  app.Frame();
  EXPECT_EQ(CameraAt(), (Vec3{-6, 1, -10})) << "an exact snap every frame";
}

TEST_F(FollowCameraTest, ChangeTargetMovesOnceAndTheFollowReturnsToTheFirstTarget) {
  follow->AddCameraTarget(Target("A", {1, 1, 0}));
  follow->AddCameraTarget(Target("B", {5, 5, 0}));
  app.Frame();
  ASSERT_EQ(CameraAt(), (Vec3{1, 1, -10}));
  // With two targets, 2 is the first index past the end, 3 lies further out and -1 is below the
  // start. Each is ignored, without moving the camera.
  for (int bad : {2, 3, -1}) {
    follow->ChangeTarget(bad);
    EXPECT_EQ(CameraAt(), (Vec3{1, 1, -10})) << bad;
  }
  // The move happens inside the call, with no frame in between. The next frame snaps back to the
  // first entry of the list.
  follow->ChangeTarget(1);
  EXPECT_EQ(CameraAt(), (Vec3{5, 5, -10}));
  app.Frame();
  EXPECT_EQ(CameraAt(), (Vec3{1, 1, -10}));
}

TEST_F(FollowCameraTest, DeleteTargetRemovesOnlyTheFirstEntryOfThatObject) {
  engine::Transform& a = Target("A", {1, 1, 0});
  engine::Transform& b = Target("B", {5, 5, 0});
  engine::Transform& stranger = Target("C", {9, 9, 0});
  follow->AddCameraTarget(a);
  follow->AddCameraTarget(b);
  // The list is now a, b, a. Removing the stranger leaves three entries, and removing a takes only
  // the front one, leaving b, a.
  follow->AddCameraTarget(a);
  follow->DeleteTarget(stranger);
  ASSERT_EQ(follow->Targets().size(), 3u);
  follow->DeleteTarget(a);
  ASSERT_EQ(follow->Targets().size(), 2u);
  EXPECT_EQ(follow->Targets()[0].transform.Get(), &b);
  EXPECT_EQ(follow->Targets()[1].transform.Get(), &a);
  // Following goes by list position, so b leads now although a is still listed.
  app.Frame();
  EXPECT_EQ(CameraAt(), (Vec3{5, 5, -10})) << "the new first target is followed";
}

TEST_F(FollowCameraTest, AWindowDrivenCameraIsNeverMovedByTheFollow) {
  follow->windowDriven = true;
  engine::Transform& rabbit = Target("Rabbit", {3, 4, 0});
  follow->AddCameraTarget(rabbit);
  // The targets differ in x, y and, in the last case, z, so a follow on one axis alone would show
  // too.
  for (Vec3 at : {Vec3{3, 4, 0}, Vec3{-8, 0, 0}, Vec3{20, 20, 5}}) {
    rabbit.Position(at);
    app.Frame();
    EXPECT_EQ(CameraAt(), (Vec3{1, 2, -10}));
  }
}

}  // namespace
