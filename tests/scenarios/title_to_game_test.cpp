// The program from its title: the start button, found in the trace, is pressed through a replay; the loading
// cover comes up over the title, the game scene replaces the title behind it, and the cover goes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;
using testing_support::RunWithTrace;

bool HasCover(const json& line) {
  for (const json& name : line["popups"])
    if (name == "NowLoadingPopup") return true;
  return false;
}

TEST(TitleToGame, PressingStartCoversTheTitleLoadsTheGameAndLiftsTheCover) {
  testing_support::TempFolder dir;

  // Where the start button is once it works, from a run that only watches the title.
  std::vector<json> title = RunWithTrace(dir, "", 90);
  ASSERT_EQ(title.size(), 90u);
  int usableFrom = -1;
  json rect;
  for (const json& line : title)
    for (const json& ui : line["ui"])
      if (ui["name"] == "StartButton" && ui["interactable"] == true && usableFrom < 0) {
        usableFrom = line["frame"];
        rect = ui["rect"];
      }
  ASSERT_GE(usableFrom, 1) << "the start button must wait for the title's opening";
  float x = rect[0].get<float>() + rect[2].get<float>() / 2,
        y = rect[1].get<float>() + rect[3].get<float>() / 2;

  const int press = usableFrom + 10;
  {
    std::ofstream replay(dir / "press.jsonl");
    replay << json{{"frame", press}, {"event", "down"}, {"x", x}, {"y", y}}.dump() << "\n"
           << json{{"frame", press + 3}, {"event", "up"}, {"x", x}, {"y", y}}.dump() << "\n";
  }
  std::vector<json> run = RunWithTrace(dir, "--replay " + (dir / "press.jsonl"), press + 120);
  ASSERT_EQ(run.size(), static_cast<size_t>(press + 120));

  int coverUp = -1, gameIn = -1, coverGone = -1;
  for (const json& line : run) {
    int frame = line["frame"];
    if (coverUp < 0 && HasCover(line)) coverUp = frame;
    if (gameIn < 0)  // the title and the switch itself run without a complaint
      for (const json& text : line["log"]) ADD_FAILURE() << "frame " << frame << " logged: " << text;
    if (gameIn < 0 && line["scene"] == "GameScene") {
      gameIn = frame;
      EXPECT_TRUE(HasCover(line)) << "the game scene must come in behind the cover";
    }
    if (gameIn >= 0 && coverGone < 0 && !HasCover(line)) coverGone = frame;
    if (gameIn >= 0) {
      EXPECT_EQ(line["scene"], "GameScene") << frame;
    }
  }
  EXPECT_EQ(coverUp, press + 3) << "the click (release) raises the cover";
  EXPECT_EQ(run[coverUp]["scene"], "TitleScene");
  ASSERT_GT(gameIn, coverUp);
  ASSERT_GT(coverGone, gameIn);
  for (int f = coverGone; f < static_cast<int>(run.size()); ++f) EXPECT_FALSE(HasCover(run[f])) << f;

  // A pull that begins while the cover fades out (the stage already shows through it) is the first launch,
  // as a pull during the stage's opening look is.
  const int pull = coverGone - 2;
  {
    std::ofstream replay(dir / "press.jsonl");
    replay << json{{"frame", press}, {"event", "down"}, {"x", x}, {"y", y}}.dump() << "\n"
           << json{{"frame", press + 3}, {"event", "up"}, {"x", x}, {"y", y}}.dump() << "\n";
    // The default 540 x 960 window: down and back by a fifth of it.
    for (int i = 0; i <= 10; ++i)
      replay << json{{"frame", pull + i},
                     {"event", i == 0 ? "down" : "move"},
                     {"x", 270 - 10 * i},
                     {"y", 300 + 20 * i}}
                    .dump()
             << "\n";
    replay << json{{"frame", pull + 11}, {"event", "up"}, {"x", 170}, {"y", 500}}.dump() << "\n";
  }
  run = RunWithTrace(dir, "--replay " + (dir / "press.jsonl"), pull + 40);
  ASSERT_EQ(run.size(), static_cast<size_t>(pull + 40));
  ASSERT_TRUE(HasCover(run[pull - 1])) << "the pull begins under the fading cover";
  bool launched = false;
  for (int f = pull; f < static_cast<int>(run.size()); ++f)
    launched = launched || run[f]["rabbit"]["status"] == "Jump";
  EXPECT_TRUE(launched);
}

}  // namespace
