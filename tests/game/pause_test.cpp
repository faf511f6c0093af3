// The game scene's pause: it stops the game's clock and the launch input and ducks the music while its popup
// is up, drops an aim in progress, is refused once the attempt has ended, and Resume undoes all of it.
#include <gtest/gtest.h>

#include "audio/audio_settings.h"
#include "audio/sonavo_manager.h"
#include "camera/follow_camera.h"
#include "camera/stage_preview.h"
#include "display/result_popup.h"
#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "game/game_scene_run.h"
#include "game/rabbit.h"
#include "game/rabbit_move.h"
#include "ui/pause_button.h"
#include "ui/pause_popup.h"

namespace {

using engine::InputEvent;
using game_test::Pointer;
using velmora::StatusEnum;

// The music's level is its mixer group's gain: the stream's own volume stays as authored.
float MusicVolume() { return engine::AudioSystem::Get().GetMixer().GroupGain(engine::AudioGroup::Music); }

TEST(Pause, StopsTheClockAndTheAimAndDucksTheMusicUntilResume) {
  game_test::GameSceneRun run;
  run.Frames(3);
  velmora::GameSceneManager& manager = run.Manager();
  const float music = MusicVolume();

  // The player is aiming when the game pauses: the aim is dropped and the rest of the press launches nothing.
  Pointer(InputEvent::Type::PointerDown, 540, 600);
  for (int i = 1; i <= 10; ++i) Pointer(InputEvent::Type::PointerMove, 540 - 20 * i, 600 + 50 * i);
  run.Frame();
  velmora::RabbitMove& move = *run.World().FindFirst<velmora::RabbitMove>();
  ASSERT_TRUE(move.onDrag);
  manager.Pause();
  EXPECT_TRUE(manager.IsPaused());
  EXPECT_EQ(manager.status, StatusEnum::Pause);
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_FLOAT_EQ(MusicVolume(), music * velmora::AudioSettings::kDuckedLevel);
  EXPECT_FALSE(move.onDrag);
  for (auto& dot : manager.rabbit()->orbits) EXPECT_FALSE(dot->Object().ActiveSelf());

  const double time = engine::Time::GameTimeDouble();
  const float life = manager.life();
  run.Frames(30);  // the menu opens on unscaled time
  EXPECT_EQ(engine::Time::GameTimeDouble(), time) << "the game's clock stands still";
  ASSERT_NE(velmora::PausePopup::Showing(), nullptr);

  manager.Resume();
  Pointer(InputEvent::Type::PointerUp, 340, 1100);
  run.Frames(3);
  EXPECT_EQ(manager.life(), life) << "the release after a pause is not a launch";
  EXPECT_EQ(manager.rabbit()->status, velmora::RabbitStatusEnum::Land);
  EXPECT_EQ(manager.status, StatusEnum::Playing);
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_FLOAT_EQ(MusicVolume(), music);
  EXPECT_GT(engine::Time::GameTimeDouble(), time);
}

// A pause before any press drops no aim: the view of the stage is the same after Resume as without the pause.
TEST(Pause, BeforeAnyPressLeavesTheViewAsItWas) {
  game_test::GameSceneRun run;
  run.Frames(3);
  velmora::GameSceneManager& manager = run.Manager();
  manager.stagePreview->Skip();  // a press on the pause button would end the opening look
  velmora::RabbitMove& move = *run.World().FindFirst<velmora::RabbitMove>();
  const float size = move.targetOrthographicSize;
  const engine::Vec3 at = move.targetCameraPosition;
  manager.Pause();
  manager.Resume();
  run.Frames(60);
  EXPECT_FLOAT_EQ(move.targetOrthographicSize, size) << "the zoom target is the stage's";
  EXPECT_FLOAT_EQ(move.targetCameraPosition.y, at.y);
  EXPECT_FLOAT_EQ(manager.followCamera->camera()->OrthographicSize(), size);
}

TEST(Pause, IsRefusedOnceTheAttemptHasEnded) {
  game_test::GameSceneRun run;
  run.Frames(3);
  velmora::GameSceneManager& manager = run.Manager();
  manager.GameOver();
  manager.Pause();
  EXPECT_FALSE(manager.IsPaused());
  EXPECT_EQ(manager.status, StatusEnum::Goal);
  EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST(Pause, TheButtonIsGoneFromTheEndOfAnAttemptUntilTheNextOneStarts) {
  for (bool cleared : {false, true}) {
    game_test::GameSceneRun run;
    run.Frames(3);
    velmora::GameSceneManager& manager = run.Manager();
    velmora::PauseButton& button = *run.World().FindFirst<velmora::PauseButton>();
    engine::Image& icon = *button.Object().Get<engine::Image>();
    const engine::Rect r = button.Object().Get<engine::RectTransform>()->ScreenRect();
    // Pointer positions run down from the top; the screen rectangle runs up from the bottom.
    auto click = [&] {
      const float x = r.x + r.width / 2, y = 1920 - (r.y + r.height / 2);
      Pointer(InputEvent::Type::PointerDown, x, y);
      Pointer(InputEvent::Type::PointerUp, x, y);
      run.Frames(2);
    };
    if (cleared)
      manager.Goal();
    else
      manager.GameOver();
    run.Frame();
    EXPECT_FALSE(icon.IsActiveAndEnabled()) << cleared;
    click();
    EXPECT_FALSE(manager.IsPaused()) << cleared;
    EXPECT_EQ(velmora::PausePopup::Showing(), nullptr) << cleared;

    if (velmora::ResultPopup* result = run.World().FindFirst<velmora::ResultPopup>())
      result->Close();  // its closing starts the next attempt
    else
      manager.GameStart();
    run.Frames(60);
    ASSERT_EQ(run.World().FindFirst<velmora::ResultPopup>(), nullptr) << cleared;
    EXPECT_EQ(manager.status, StatusEnum::Playing) << cleared;
    EXPECT_TRUE(icon.IsActiveAndEnabled()) << cleared;
    click();
    EXPECT_TRUE(manager.IsPaused()) << cleared << ": the next attempt can be paused from the button";
  }
}

TEST(Pause, LeavingTheSceneWhilePausedRestoresTheClock) {
  game_test::GameSceneRun run;
  run.Frames(3);
  run.Manager().Pause();
  run.World().Destroy(run.Manager().Object());
  run.Frame();
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_FALSE(velmora::AudioSettings::Ducked());
}

}  // namespace
