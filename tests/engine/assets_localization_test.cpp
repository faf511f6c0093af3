// The string tables: which shipped language serves a system's or a browser's preferences, plural forms, and
// what a key missing from a table shows (English, reported once; never the key).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/localization.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/widgets/text.h"
#include "support/test_app.h"

namespace {

using engine::Localization;
using engine::TextArg;

// Checks text lookup from the outside in: which language gets picked, where the preferences come
// from, then what a key turns into. The first two tests call static functions on plain lists and
// environment variables; the others start a TestApp, register small in-memory string tables and
// look keys up through Localization or a Text label. The environment is shared by the whole
// process, so the test that changes it clears it at the end.
TEST(Localization, MatchesSystemAndBrowserPreferencesToAShippedLanguage) {
  struct Case {
    std::vector<std::string> preferred;
    const char* expected;
  };
  // Preferences are tried in order, so "it-IT" gives "it" although "en" later in that list would
  // match exactly. Entries that lead nowhere, such as "nl-NL" or "C", are passed over, and a list
  // with no match or no entries falls back to "en".
  const Case cases[] = {
      {{"de_DE.UTF-8"}, "de"},
      {{"de-AT"}, "de"},
      {{"fr_CA.UTF-8@euro"}, "fr"},
      {{"pt-PT"}, "pt-BR"},  // the one Portuguese shipped serves both
      {{"pt_BR"}, "pt-BR"},
      {{"zh-TW"}, "zh-Hans"},
      {{"zh-Hans-CN"}, "zh-Hans"},
      {{"ja-JP"}, "ja"},
      {{"KO"}, "ko"},
      {{"nl-NL", "it-IT", "en"}, "it"},  // the first one shipped wins
      {{"C", "es_ES"}, "es"},
      {{"sv-SE"}, "en"},
      {{}, "en"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Localization::Match(c.preferred), c.expected) << testing::PrintToString(c.preferred);
}

TEST(Localization, TheSystemsPreferencesFollowTheLocaleVariablesInTheirOrder) {
  struct Case {
    const char *language, *all, *messages, *lang;
    std::vector<std::string> expected;
  };
  // LC_ALL beats LC_MESSAGES, which beats LANG. LANGUAGE is a colon-separated list put in front of
  // the winner: "fr:it" with a German LANG gives fr, it, de_DE.UTF-8.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", {"de_DE.UTF-8"}},
      {nullptr, nullptr, "ja_JP.UTF-8", "de_DE.UTF-8", {"ja_JP.UTF-8"}},
      {nullptr, "ko_KR.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8", {"ko_KR.UTF-8"}},
      {"fr:it", nullptr, nullptr, "de_DE.UTF-8", {"fr", "it", "de_DE.UTF-8"}},
      {"fr:it", nullptr, nullptr, "C", {}},  // the C locale turns the language list off
      {nullptr, nullptr, nullptr, nullptr, {}},
  };
  // A null value removes the variable instead of setting it to an empty string. Each row sets all
  // four, so neither the previous row nor the machine running the test can supply a value.
  auto set = [](const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  };
  for (const Case& c : cases) {
    set("LANGUAGE", c.language);
    set("LC_ALL", c.all);
    set("LC_MESSAGES", c.messages);
    set("LANG", c.lang);
    EXPECT_EQ(Localization::SystemPreferences(), c.expected) << (c.lang ? c.lang : "(no LANG)");
  }
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
}

TEST(Localization, PicksEachLanguagesPluralFormsAndFillsPlaceholders) {
  testing_support::TestApp app;
  engine::Resources::AddText("Strings/en.json", R"({"apples": {"one": "{n} apple", "other": "{n} apples"},
                                                    "hello": "Hi {name}, {n}!"})");
  engine::Resources::AddText("Strings/fr.json", R"({"apples": {"one": "{n} pomme", "other": "{n} pommes"}})");
  engine::Resources::AddText("Strings/ja.json", R"({"apples": {"other": "リンゴ{n}個"}})");
  struct Case {
    const char* language;
    long long n;
    const char* expected;
  };
  // Zero tells the languages apart: English takes "other" for it, French takes "one", hence "0
  // pomme". Japanese has a single form, so even 1 uses "other".
  const Case cases[] = {
      {"en", 1, "1 apple"}, {"en", 0, "0 apples"}, {"en", 2, "2 apples"},  {"fr", 0, "0 pomme"},
      {"fr", 1, "1 pomme"}, {"fr", 2, "2 pommes"}, {"ja", 1, "リンゴ1個"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Localization::TextIn(c.language, "apples", {TextArg::Number("n", c.n)}), c.expected)
        << c.language << " " << c.n;
  EXPECT_EQ(Localization::TextIn("en", "hello", {TextArg::Word("name", "Bo"), TextArg::Number("n", 3)}),
            "Hi Bo, 3!");
  EXPECT_EQ(Localization::TextIn("en", "hello"), "Hi {name}, {n}!")
      << "an unfilled placeholder stays as written";
}

TEST(Localization, AKeyATableLacksShowsInEnglishReportedOnceAndOneEnglishLacksShowsNothing) {
  testing_support::TestApp app;
  engine::Resources::AddText("Strings/en.json", R"({"pause.resume": "Resume", "pause.title": "Paused"})");
  engine::Resources::AddText("Strings/de.json", R"({"pause.title": "Pause"})");
  Localization::Language("de");
  // The missing-key reports are expected here, so they are kept off stderr; the count below reads
  // them from the world's log sink instead.
  engine::Log::EchoToStderr(false);
  EXPECT_EQ(Localization::Text("pause.title"), "Pause");
  EXPECT_EQ(Localization::Text("pause.resume"), "Resume");
  // The second lookup must give the same text without adding a report.
  EXPECT_EQ(Localization::Text("pause.resume"), "Resume");
  EXPECT_EQ(Localization::Text("pause.nowhere"), "") << "never the key itself";
  EXPECT_EQ(Localization::Text("pause.nowhere"), "");
  engine::Log::EchoToStderr(true);
  // Each missing key is looked up twice. Reporting on every lookup would give 6 lines: 2 for
  // resume, and 4 for nowhere, which fails in both German and English.
  int reports = 0;
  for (const auto& line : app.World().LogSink()) {
    if (line.text == "text \"pause.resume\" missing in de; shown in English") ++reports;
    if (line.text.find("pause.nowhere") != std::string::npos) ++reports;
  }
  EXPECT_EQ(reports, 3) << "one report each: resume in de, nowhere in de and in English";
}

TEST(Localization, ALabelWithAKeyFollowsTheLanguage) {
  testing_support::TestApp app;
  engine::Resources::AddText("Strings/en.json", R"({"hud.stage": "Stage {n}"})");
  engine::Resources::AddText("Strings/fr.json", R"({"hud.stage": "Niveau {n}"})");
  auto& label = app.World().Create("Label").Add<engine::Text>();
  // The label keeps the key and its arguments, not just the finished string, so the same 4 can be
  // filled into another language's text later.
  label.Key("hud.stage", {TextArg::Number("n", 4)});
  EXPECT_EQ(label.text, "Stage 4");
  Localization::Language("fr");
  EXPECT_EQ(label.Shown(), "Niveau 4") << "what a layout ahead of drawing sees";
  app.Frame();
  EXPECT_EQ(label.text, "Niveau 4") << "refreshed by the frame, drawn or not";
  Localization::Language("xx");
  EXPECT_EQ(Localization::Language(), "en") << "a language not shipped shows English";
}

}  // namespace
