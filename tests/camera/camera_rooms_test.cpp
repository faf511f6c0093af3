// Camera rooms: the camera jumps to a room's centre when the target enters it and stays while it moves
// inside.
#include "camera/camera_rooms.h"

#include <gtest/gtest.h>

#include "camera/follow_camera.h"
#include "camera/stage_preview.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/camera.h"
#include "game/game_scene_manager.h"
#include "game/stage_data.h"
#include "persistence/save_data_manager.h"
#include "support/test_app.h"

namespace {

using engine::Rect;
using engine::Vec3;
using velmora::CameraRooms;
using velmora::FollowCamera;
using velmora::Room;

// A camera with CameraRooms and a FollowCamera, plus a target the tests move by hand. The rooms
// come from the given rects in order, so a rect's place in the list is the roomId the tests
// expect.
struct RoomsRig {
  testing_support::TestApp app;
  engine::SceneObject* camera;
  engine::SceneObject* target;
  FollowCamera* follow;
  CameraRooms* rooms;

  explicit RoomsRig(std::vector<Rect> rects) {
    engine::World& w = app.World();
    camera = &w.Create("Camera");
    camera->GetTransform().Position({0, 0, -10});
    camera->Add<engine::Camera>();
    follow = &camera->Add<FollowCamera>();
    follow->roomsDriven = true;
    target = &w.Create("Target");
    follow->AddCameraTarget(target->GetTransform());
    rooms = &camera->Add<CameraRooms>();
    rooms->camera2D = follow;
    for (const Rect& r : rects) {
      Room room;
      room.rect = r;
      rooms->rooms.push_back(room);
    }
    // Runs after the last rect is in, because the first test reads a room's corners before any
    // frame has run.
    rooms->Validate();
  }
  // Moves the target first and then runs one frame, so the position returned is the camera's
  // answer to that move.
  Vec3 At(Vec3 p) {
    target->GetTransform().Position(p);
    app.Frame();
    return camera->GetTransform().Position();
  }
};

TEST(CameraRooms, ARoomHasItsCornersAndEnteringItCentresTheCamera) {
  RoomsRig rig({{10, 2, 8, 6}});
  // A rect is its centre and size, so x runs from 10 - 8/2 = 6 to 14 and y from 2 - 6/2 = -1 to 5.
  // The corners go counter-clockwise from the bottom left.
  const auto& v = rig.rooms->rooms[0].vertexes();
  EXPECT_EQ(v[0], Vec3(6, -1, 0));
  EXPECT_EQ(v[1], Vec3(14, -1, 0));
  EXPECT_EQ(v[2], Vec3(14, 5, 0));
  EXPECT_EQ(v[3], Vec3(6, 5, 0));
  EXPECT_EQ(rig.At({11, 3, 0}), Vec3(10, 2, -10));
  EXPECT_EQ(rig.rooms->roomId, 0);
}

TEST(CameraRooms, MovingIntoTheNextRoomMovesTheCameraOnceAndBetweenRoomsItStays) {
  // The rooms span x -5 to 5 and 7 to 17, which leaves a gap where 5.8 lies in neither and roomId
  // becomes -1.
  RoomsRig rig({{0, 0, 10, 10}, {12, 0, 10, 10}});
  EXPECT_EQ(rig.At({1, 1, 0}), Vec3(0, 0, -10));
  rig.camera->GetTransform().Position({3, 3, -10});  // nudged by something else while the room is unchanged
  EXPECT_EQ(rig.At({2, 1, 0}), Vec3(3, 3, -10)) << "staying in a room moves nothing";
  EXPECT_EQ(rig.At({5.8f, 0, 0}), Vec3(3, 3, -10)) << "between the rooms the camera stays";
  EXPECT_EQ(rig.rooms->roomId, -1);
  EXPECT_EQ(rig.At({8, 0, 0}), Vec3(12, 0, -10)) << "the first frame in room 1 moves it";
  EXPECT_EQ(rig.rooms->roomId, 1);
  EXPECT_EQ(rig.At({1, 0, 0}), Vec3(0, 0, -10)) << "and back";
}

TEST(CameraRooms, WhereRoomsOverlapTheEarlierOneWins) {
  // The rooms share x from -1 to 5, so the target at 3 is in both and only their order can decide.
  RoomsRig rig({{0, 0, 10, 10}, {4, 0, 10, 10}});
  EXPECT_EQ(rig.At({3, 0, 0}), Vec3(0, 0, -10));
  EXPECT_EQ(rig.rooms->roomId, 0);
}

TEST(CameraRooms, RoomsOnAStageTakeTheSceneCameraAndGiveItBack) {
  testing_support::TestApp app;
  engine::World& w = app.World();
  engine::SceneObject& camera = w.Create("Camera");
  camera.Add<engine::Camera>();
  FollowCamera& follow = camera.Add<FollowCamera>();
  // Starts as a window-driven camera, so both flags have to flip when the rooms take over and flip
  // back when the stage goes.
  follow.windowDriven = true;
  engine::SceneObject& stage = w.Create("Stage");
  stage.Add<CameraRooms>();  // no camera2D: a stage template cannot name the scene's camera
  app.Frame();
  EXPECT_TRUE(follow.roomsDriven);
  EXPECT_FALSE(follow.windowDriven);
  w.Destroy(stage);
  app.Frame();
  EXPECT_FALSE(follow.roomsDriven);
  EXPECT_TRUE(follow.windowDriven);
}

// The shipped game scene on the shipped stage `stage` (0-based), settled for half a second.
velmora::GameSceneManager& PlaceShippedStage(testing_support::TestApp& app, int stage) {
  velmora::SaveDataManager::Instance().SetNowStage(stage);
  auto scene = engine::Resources::Load<engine::Template>("Scenes/GameScene");
  EXPECT_TRUE(scene);
  if (scene) app.World().ReplaceScene("GameScene", *scene);
  app.Frames(30);
  return *velmora::GameSceneManager::Instance();
}

TEST(CameraRooms, AStageWithRoomsReplacedByTheNextLeavesItsCameraAsTheNextStagePlacedIt) {
  // The shipped stage with rooms (the seventh) and the one after it, as Next on its result would place it.
  testing_support::TestApp app("", 540, 960);
  velmora::GameSceneManager& manager = PlaceShippedStage(app, 6);
  ASSERT_EQ(manager.stageData()->id, 6);
  ASSERT_TRUE(manager.followCamera->roomsDriven);
  // The rabbit has walked into the last room, as a clear leaves it.
  manager.SetRabbitPosition({44, 0, 0});
  app.Frames(2);

  velmora::SaveDataManager::Instance().SetNowStage(7);
  manager.GameStart();
  ASSERT_EQ(manager.stageData()->id, 7);
  // The new stage's opening look moves the camera on purpose; the old one's, still running, must not.
  manager.stagePreview->Skip();
  engine::Transform& camera = manager.followCamera->GetTransform();
  const Vec3 placed = camera.Position();
  app.Frame();
  EXPECT_EQ(camera.Position(), placed) << "the old stage's rooms moved the new stage's camera";
  app.Frames(5);
  EXPECT_EQ(camera.Position(), placed) << "the view rests where it was placed until the rabbit moves";
  EXPECT_FALSE(manager.followCamera->roomsDriven);
  EXPECT_TRUE(manager.followCamera->windowDriven);
}

TEST(CameraRooms, AStageWithRoomsPlacedAgainKeepsItsRooms) {
  testing_support::TestApp app("", 540, 960);
  velmora::GameSceneManager& manager = PlaceShippedStage(app, 6);
  manager.GameStart();  // a retry: the same stage again
  app.Frames(3);
  EXPECT_TRUE(manager.followCamera->roomsDriven) << "the old rooms, destroyed last, took the camera away";
  EXPECT_FALSE(manager.followCamera->windowDriven);
}

}  // namespace
