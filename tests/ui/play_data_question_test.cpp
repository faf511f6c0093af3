// The player's own choice about play data: asked once over the title, changeable in Settings, and kept with
// the settings. Without a yes nothing is recorded.
#include <gtest/gtest.h>

#include "analytics/play_data.h"
#include "analytics/play_data_outbox.h"
#include "engine/core/environment.h"
#include "engine/core/statics.h"
#include "engine/widgets/toggle.h"
#include "persistence/game_prefs.h"
#include "scene_switch_fixture.h"
#include "ui/settings_popup.h"
#include "ui/simple_two_select_popup.h"

namespace {

using velmora::PlayData;
using velmora::SimpleTwoSelectPopup;

// Enters the title scene as a player or as a headless run and looks for the question there. The
// app and the world come from the base fixture.
class PlayDataQuestion : public testing_support::SceneSwitchTest {
 protected:
  // A player at a window: headless runs and replays are never asked.
  void EnterTitle(bool player = true) {
    // Set before the scene is entered, so that the title already finds it when it decides whether
    // to ask.
    engine::Statics<engine::Environment>().headless = !player;
    UseStandInScenes(/*keepTitle=*/true);
    EnterScene("TitleScene");
    app.Frames(2);
  }
  // Tells the question from other two-button popups by its message text. Returns null when it is
  // not on screen, which the tests use both to see that it was never asked and to wait until it
  // has closed.
  SimpleTwoSelectPopup* Question() {
    for (SimpleTwoSelectPopup* popup : world.FindAll<SimpleTwoSelectPopup>())
      if (popup->message && popup->message->text == PlayData::kQuestion) return popup;
    return nullptr;
  }
};

// The install id does not exist until the yes, which creates one of 32 characters.
TEST_F(PlayDataQuestion, IsAskedOnceAndAYesSharesUnderANewInstallId) {
  EnterTitle();
  SimpleTwoSelectPopup* question = Question();
  ASSERT_NE(question, nullptr);
  EXPECT_FALSE(PlayData::IsSharing());  // unanswered is no
  EXPECT_TRUE(velmora::GamePrefs::GetString("play_data_install").empty());
  question->okButton->onClick.Invoke();
  EXPECT_TRUE(PlayData::IsSharing());
  EXPECT_EQ(velmora::GamePrefs::GetString("play_data_install").size(), 32u);

  // The answered popup takes some frames to close. Without this wait the second visit to the title
  // could find the old popup and take it for a new question.
  RunUntil([&] { return Question() == nullptr; });
  EnterTitle();
  EXPECT_EQ(Question(), nullptr);
}

// The close button counts as a no. Answered and IsSharing are separate: after a no the first is
// true and the second false. The recording calls may still be made; they create neither an outbox
// nor an install id.
TEST_F(PlayDataQuestion, ANoIsKeptAndNothingIsRecorded) {
  EnterTitle();
  ASSERT_NE(Question(), nullptr);
  Question()->closeButton->onClick.Invoke();
  EXPECT_TRUE(PlayData::Answered());
  EXPECT_FALSE(PlayData::IsSharing());
  PlayData::AttemptStart(1, 1);
  PlayData::Record("game_stage_start", {{"stage", "001"}});
  EXPECT_EQ(PlayData::Outbox(), nullptr);
  EXPECT_TRUE(velmora::GamePrefs::GetString("play_data_install").empty());
}

// Not being asked is not a no: the choice stays unanswered.
TEST_F(PlayDataQuestion, AHeadlessRunIsNotAsked) {
  EnterTitle(/*player=*/false);
  EXPECT_EQ(Question(), nullptr);
  EXPECT_FALSE(PlayData::Answered());
}

// Entered headless, so the question does not appear and the toggle is the only thing that gives an
// answer.
TEST_F(PlayDataQuestion, SettingsSwitchItAndSwitchingOffDeletesWhatWaited) {
  EnterTitle(/*player=*/false);
  velmora::SettingsPopup* settings = velmora::SettingsPopup::OpenOver();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->playDataToggle);
  EXPECT_FALSE(settings->playDataToggle->IsOn());
  settings->playDataToggle->IsOn(true);
  EXPECT_TRUE(PlayData::IsSharing());
  // One started attempt puts one event in the outbox. Switching off empties it, 1 to 0, but the
  // outbox itself stays, unlike after a plain no, where there is none. The open attempt is dropped
  // too.
  PlayData::AttemptStart(1, 2);
  ASSERT_NE(PlayData::Outbox(), nullptr);
  EXPECT_EQ(PlayData::Outbox()->Size(), 1u);
  settings->playDataToggle->IsOn(false);
  EXPECT_FALSE(PlayData::IsSharing());
  EXPECT_EQ(PlayData::Outbox()->Size(), 0u);
  EXPECT_FALSE(PlayData::AttemptOpen());
}

}  // namespace
