// The language a player sees: the system's (or the browser's) preference until the settings choose one, the
// choice saved with the settings, and every label on screen following a change at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/localization.h"
#include "engine/core/environment.h"
#include "engine/core/scene_object.h"
#include "engine/core/statics.h"
#include "engine/widgets/text.h"
#include "persistence/save_data_manager.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "support/test_app.h"
#include "ui/game_settings.h"
#include "ui/settings_popup.h"

namespace {

using engine::Localization;
using velmora::GameSettings;
using velmora::SettingsPopup;

// The popup's label for `key`.
engine::Text* LabelOf(engine::SceneObject& root, const std::string& key) {
  // Labels are matched by key, not by shown text, because the text changes with the language while
  // the key stays. The first match wins; a label without a key is never found by a real one.
  for (engine::Text* t : root.GetAllInChildren<engine::Text>())
    if (t->key == key) return t;
  return nullptr;
}

// One popup stays open through the whole test. The choices form a ring: the system entry, then
// English first and zh-Hans last, so each step below depends on where the one before it left off.
TEST(SettingsLanguage, FollowsTheSystemUntilChosenThenStepsThroughEachLanguageAndKeepsTheChoice) {
  testing_support::TestApp app;
  // Only the first preference decides here: de_AT has to come down to "de", and the en_GB entry
  // after it is not reached.
  engine::Statics<engine::Environment>().languages = {"de_AT.UTF-8", "en_GB.UTF-8"};
  GameSettings::Apply();
  EXPECT_EQ(Localization::Language(), "de");

  SettingsPopup* popup = SettingsPopup::OpenOver();
  ASSERT_NE(popup, nullptr);
  app.Frames(30);
  // This pointer is kept across the language changes below, so the later checks prove that the
  // same label object is rewritten, not that a new popup shows the right text.
  engine::Text* title = LabelOf(popup->Object(), "settings.title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "Einstellungen");
  EXPECT_EQ(popup->languageText->text, "System (Deutsch)");

  popup->nextLanguage->onClick.Invoke();
  app.Frame();
  EXPECT_EQ(Localization::Language(), "en");
  EXPECT_EQ(velmora::SaveDataManager::Instance().Language(), "en") << "saved with the settings";
  EXPECT_EQ(popup->languageText->text, "English");
  EXPECT_EQ(title->text, "Settings") << "a label already on screen follows at once";

  // Two steps back from English: the first lands on the system entry, the second wraps round to
  // the last language.
  popup->previousLanguage->onClick.Invoke();
  popup->previousLanguage->onClick.Invoke();
  app.Frame();
  EXPECT_EQ(Localization::Language(), "zh-Hans") << "stepping back from the system's wraps to the last";
  EXPECT_EQ(popup->languageText->text, "简体中文");
  EXPECT_EQ(title->text, "设置");

  // French has not been used so far, so the result tells the saved choice (zh-Hans) from the new
  // preference (fr) without doubt.
  engine::Statics<engine::Environment>().languages = {"fr-FR"};
  GameSettings::Apply();
  EXPECT_EQ(Localization::Language(), "zh-Hans") << "a choice outranks the system's preference";

  // One step on from the last language wraps to the system entry. No Apply and no frame follows,
  // so the click itself has to bring in the fr-FR preference set above.
  popup->nextLanguage->onClick.Invoke();
  EXPECT_EQ(velmora::SaveDataManager::Instance().Language(), "") << "back to following the system";
  EXPECT_EQ(Localization::Language(), "fr");
}

TEST(SettingsLanguage, TheLevelsShowBesideTheSlidersAsEachLanguageWritesAPercentage) {
  testing_support::TestApp app;
  velmora::SaveDataManager::Instance().Language("de");
  GameSettings::Apply();
  SettingsPopup* popup = SettingsPopup::OpenOver();
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->musicLevel, nullptr);
  ASSERT_NE(popup->soundLevel, nullptr);
  app.Frames(30);
  // The number is read from the settings, so this check fixes only how it is written and holds
  // whatever the default level is.
  EXPECT_EQ(popup->musicLevel->text,
            std::to_string(GameSettings::Level(GameSettings::Switch::Music)) + "\u00A0%");

  popup->musicSlider->Value(37);
  popup->soundSlider->Value(0);
  app.Frame();
  EXPECT_EQ(popup->musicLevel->text, "37\u00A0%") << "German keeps the number and the sign apart, unbroken";
  EXPECT_EQ(popup->soundLevel->text, "0\u00A0%");
  // The slider is not touched again, so 37 must survive each switch. Neighbouring cases differ in
  // their spacing, starting from German, so a label that failed to refresh would fail each time.
  for (const auto& [language, shown] :
       {std::pair<const char*, const char*>{"en", "37%"}, {"fr", "37\u00A0%"}, {"ja", "37%"}}) {
    GameSettings::ChooseLanguage(language);
    app.Frame();
    EXPECT_EQ(popup->musicLevel->text, shown) << language << ": a level on screen follows the language";
  }
}

// The locale variables are tested on the real program in its own process, and the language is read
// back from the trace it writes.
TEST(SettingsLanguage, TheProgramStartsInTheLanguageTheLocaleVariablesName) {
  struct Case {
    const char* environment;
    const char* expected;
  };
  // LANGUAGE is a priority list that outranks LANG, so ja:en gives Japanese, and LC_MESSAGES
  // outranks LANG too. With LANG=C the LANGUAGE list is ignored, so ko still ends in English.
  const Case cases[] = {
      {"LANG=de_DE.UTF-8", "de"},
      {"LANG=en_US.UTF-8 LANGUAGE=ja:en", "ja"},
      {"LANG=de_DE.UTF-8 LC_MESSAGES=pt_BR.UTF-8", "pt-BR"},
      {"LANG=C LANGUAGE=ko", "en"},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps a language saved by one run from deciding the next.
    testing_support::TempFolder dir;
    // env -u clears what the test's own environment would add to the case.
    const std::string extra = "--scene TitleScene";
    const std::string prefix =
        std::string("env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG ") + c.environment + " ";
    std::string trace = dir / "trace.jsonl";
    std::string cmd = prefix + VELMORA_BINARY + " --headless --mute --frames 2 --data-dir " + (dir / "data") +
                      " --trace " + trace + " " + extra + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(trace);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    // A trace that is missing or empty leaves nothing in last, and this stops the test before the
    // parser would throw on it.
    ASSERT_FALSE(last.empty()) << cmd;
    EXPECT_EQ(nlohmann::json::parse(last).value("language", ""), c.expected) << c.environment;
  }
}

}  // namespace
