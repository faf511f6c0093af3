// The HUD's caption for the sounds that carry meaning: shown for a moment while effects cannot be heard, and
// not at all while they can.
#include "display/sound_caption.h"

#include <gtest/gtest.h>

#include "engine/core/environment.h"
#include "engine/core/statics.h"
#include "game/game_scene_run.h"
#include "ui/game_settings.h"

namespace {

using velmora::GameSettings;
using velmora::SoundCaption;

TEST(SoundCaption, TellsWhatASoundMeansOnlyWhileEffectsCannotBeHeard) {
  game_test::GameSceneRun run;
  run.Frames(3);
  engine::Statics<engine::Environment>().mute = false;  // the test's own run is muted
  SoundCaption* caption = run.World().FindFirst<SoundCaption>();
  ASSERT_NE(caption, nullptr);
  ASSERT_TRUE(caption->label);

  run.Frames(80);  // the rabbit's first landing, told while the run was muted, has cleared
  ASSERT_EQ(caption->label->text, "");
  SoundCaption::Tell("caption.land");
  EXPECT_EQ(caption->label->text, "") << "heard: no caption";

  GameSettings::Level(GameSettings::Switch::Sound, 0);
  run.Manager().GameOver();
  EXPECT_EQ(caption->label->text, "Oops!") << "a failure while effects are off";
  run.Frames(80);  // past its 1.2 s
  EXPECT_EQ(caption->label->text, "");

  GameSettings::Level(GameSettings::Switch::Sound, 40);
  SoundCaption::Tell("caption.clear");
  EXPECT_EQ(caption->label->text, "") << "back on at 40 %: heard again";
}

}  // namespace
