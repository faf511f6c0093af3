// Whole-program runs of the game around the stages, driven by replays whose button presses are found in the
// trace of a shorter run first: the pause holding the rabbit mid-flight, Retry from the pause menu, an
// earlier stage replayed from the stage select without moving the next new stage back, and settings that
// survive a restart and silence the mixed sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/shipped_config.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;
using testing_support::FindUi;
using testing_support::RunWithTrace;
using testing_support::TempFolder;

// Builds input step by step: a run of N frames shows where a button stands, and the next run
// repeats the same replay from frame 0 with a tap on that spot at frame N. This needs runs that
// repeat exactly, so the test that clears a stage puts its save back before each run. Results are
// read from the trace, from the prefs file under dir/data and, for sound, from the written WAV.
// Where two runs are compared, one serves as the reference and the other differs in the one thing
// under test.
const std::string kWindow = "--window 180x320 ";
// Runs with kGame start in the game scene, while those with kWindow alone begin on the title.
const std::string kGame = kWindow + "--scene GameScene ";

// The middle of a UI element a trace line lists.
json Centre(const json& ui) { return testing_support::Centre(ui["rect"]); }

// A point just inside a control's left end, half way down.
json LeftEnd(const json& ui) {
  // One unit inside the edge, so that the press lands on the control and not on its border.
  const json& r = ui["rect"];
  return {r[0].get<double>() + 1, r[1].get<double>() + r[3].get<double>() / 2};
}

// Replay lines, written out as a file in `dir`.
struct Replay {
  // Lines stay in the order they were added, and nothing sorts them by frame. FirstStageClear's
  // caller relies on this when it takes the last line as the latest event.
  std::vector<json> lines;
  void Tap(int frame, const json& at) { Add(testing_support::Tap(frame, at)); }
  void Key(int frame, const std::string& key) {
    lines.push_back({{"frame", frame}, {"event", "key"}, {"key", key}});
  }
  void FocusLost(int frame) { lines.push_back({{"frame", frame}, {"event", "focus_lost"}}); }
  // A small hop straight up (20 life), pressed at `frame`.
  void Hop(int frame) { Add(testing_support::Hop(frame, 90, 100, 40)); }
  void Add(const std::vector<json>& more) { lines.insert(lines.end(), more.begin(), more.end()); }
  // Returns the path so that the call can stand inside the command line. The stream closes on
  // return, before the program is started.
  std::string Write(const TempFolder& dir, const std::string& name) const {
    std::string file = dir / name;
    std::ofstream out(file);
    testing_support::WriteLines(out, lines);
    return file;
  }
};

// Whether any frame logged `text` (the desktop's vibration plug-in logs each pattern).
bool Logged(const std::vector<json>& trace, const std::string& text) {
  // An entry must match as a whole: looking for "vibrate : long" would not find "vibrate : long
  // impact".
  for (const json& line : trace)
    for (const json& l : line["log"])
      if (l == text) return true;
  return false;
}

// Position and velocity as one array, so that a single EXPECT_EQ compares the four numbers
// exactly, with no tolerance for drift.
json Body(const json& line) {
  json r = line["rabbit"];
  return {r["x"], r["y"], r["vx"], r["vy"]};
}

void StoreSave(const TempFolder& dir, const std::string& record) {
  std::string folder = dir / "data";
  std::remove((folder + "/prefs.json").c_str());
  // An ofstream does not create folders, so this has to come before the write. With -p, a folder
  // left by an earlier run is no error.
  std::system(("mkdir -p " + folder).c_str());
  // The record goes in as a string, JSON text inside JSON, which is why SavedInts parses twice.
  std::ofstream(folder + "/prefs.json") << json{{"GamePrefs", record}}.dump();
}

// Flattens the stored integers into one object from name to value. Without a prefs file the object
// is empty, and a name that was not stored reads as null, which fails a comparison with a number.
json SavedInts(const TempFolder& dir) {
  std::ifstream in((dir / "data") + "/prefs.json");
  json out = json::object();
  if (!in) return out;
  json record = json::parse(json::parse(in)["GamePrefs"].get<std::string>());
  const json& ints = record["intValues"];
  // Names and values lie in two parallel arrays, so the index is what pairs them.
  for (size_t i = 0; i < ints["keys"].size(); ++i)
    out[ints["keys"][i].get<std::string>()] = ints["values"][i];
  return out;
}

TEST(PauseAndProgress, PauseHoldsTheRabbitMidFlightAndResumeContinuesItExactly) {
  TempFolder dir;
  Replay plain;
  plain.Hop(40);
  // The same hop without a pause. Up to frame 60 both runs get the same input, so this one tells
  // where the rabbit would be.
  std::vector<json> reference = RunWithTrace(dir, kGame + "--replay " + plain.Write(dir, "plain.jsonl"), 200);

  Replay paused = plain;
  paused.Key(60, "escape");
  paused.Key(130, "escape");
  std::vector<json> run = RunWithTrace(dir, kGame + "--replay " + paused.Write(dir, "paused.jsonl"), 300);
  ASSERT_EQ(run.size(), 300u);

  // p becomes the first paused frame and q the first frame after it that plays again. Both are
  // used as indexes below, hence the ASSERTs on them.
  int p = -1, q = -1;
  for (const json& line : run) {
    if (p < 0 && line["status"] == "Pause") p = line["frame"];
    if (p >= 0 && q < 0 && line["status"] == "Playing") q = line["frame"];
  }
  ASSERT_EQ(p, 60) << "Escape pauses in the frame it arrives";
  ASSERT_GT(q, 130) << "the second Escape closes the menu, and the game runs on once it has closed";
  ASSERT_NE(reference[60]["rabbit"]["status"], "Land") << "the pause must catch the rabbit in the air";

  // The pause frame itself is included: it must show the same body as the reference at that frame,
  // and the frames up to q must not move on from it.
  for (int f = p; f < q; ++f) {
    EXPECT_EQ(Body(run[f]), Body(reference[p]))
        << "frame " << f << ": the rabbit is held where the pause caught it";
    EXPECT_EQ(run[f]["camera"], reference[p]["camera"]) << f;
  }
  // The pause shifts the flight by this many frames. With p at 60 and q at 145 it is 85, so frame
  // 145 must match reference frame 60, and frame 204 must match 119.
  const int held = q - p;
  for (int f = q; f < q + 60; ++f) {
    EXPECT_EQ(Body(run[f]), Body(reference[f - held])) << "frame " << f << " continues the flight exactly";
    EXPECT_EQ(run[f]["life"], reference[f - held]["life"]) << f;
  }
  EXPECT_TRUE(run.back()["popups"].empty());
}

TEST(PauseAndProgress, LosingFocusPausesAndRetryPlacesTheStageAgainWithFullLife) {
  TempFolder dir;
  Replay replay;
  replay.Hop(40);
  // Focus is lost 80 frames after the hop, and the run ends 40 frames later, by which time the
  // menu's buttons are listed.
  replay.FocusLost(120);
  std::vector<json> menu = RunWithTrace(dir, kGame + "--replay " + replay.Write(dir, "menu.jsonl"), 160);
  ASSERT_EQ(menu.back()["status"], "Pause");
  // The expected life comes from the shipped configuration, so a change to the cost of a launch
  // does not break this check.
  EXPECT_EQ(menu.back()["life"], scenarios::LifeLimit() - scenarios::LaunchCost()) << "one hop spent";
  EXPECT_TRUE(Logged(menu, "vibrate : short")) << "a launch vibrates briefly";
  json retry = FindUi(menu.back(), "RetryButton");
  ASSERT_TRUE(retry.is_object());

  // Frame 160 is the first one the menu run did not reach. The hop and the loss of focus stay in
  // the replay, so the same menu is open when the tap comes.
  replay.Tap(160, Centre(retry));
  std::vector<json> run = RunWithTrace(dir, kGame + "--replay " + replay.Write(dir, "retry.jsonl"), 240);
  const json& end = run.back();
  EXPECT_EQ(end["status"], "Playing");
  EXPECT_EQ(end["stage"], 0);
  EXPECT_EQ(end["life"], 100);
  EXPECT_EQ(end["apple"], 0);
  EXPECT_EQ(end["rabbit"]["status"], "Land");
  EXPECT_EQ(end["rabbit"]["x"], run[0]["rabbit"]["x"]) << "the rabbit is back at the start";
  EXPECT_TRUE(end["popups"].empty());
  // Compares frame 239 with frame 200, both after the tap. A clock still stopped by the pause
  // would give the same value twice.
  EXPECT_GT(end["time"].get<double>(), run[200]["time"].get<double>()) << "the game's time runs again";
}

// The scenario replay's launches and Next press for the first stage, as they were made for a stage placed in
// frame 0; `shift` moves them to a stage placed later. The Next press is the first press released where it
// was made (a launch moves in between).
std::vector<json> FirstStageClear(int shift) {
  std::ifstream in(std::string(VELMORA_TEST_DIR) + "/scenarios/clear_all_stages.jsonl");
  std::vector<json> lines;
  for (std::string text; std::getline(in, text);) {
    json l = json::parse(text);
    // Only the frame number moves, so the gaps between the recorded events stay as they were: with
    // a shift of 121, a press at 30 goes to 151.
    l["frame"] = l["frame"].get<int>() + shift;
    lines.push_back(l);
    const size_t n = lines.size();
    // The line just before the release must be its press at the same point. The sequence down,
    // move, up fails this, while down and up at one spot ends the loop. The matching line is
    // already stored, so the list ends with the Next release.
    if (n >= 2 && l["event"] == "up" && lines[n - 2]["event"] == "down" && lines[n - 2]["x"] == l["x"] &&
        lines[n - 2]["y"] == l["y"])
      break;
  }
  return lines;
}

TEST(PauseAndProgress, ReplayingTheFirstStageAfterTheFourthKeepsTheNextNewStage) {
  TempFolder dir;
  // A save from before best results: stages 1-4 cleared, stage 5 next.
  const std::string save =
      R"({"intValues":{"keys":["last_clear_stage","total_apple_num"],"values":[4,9]},"floatValues":{"keys":[],"values":[]},"boolValues":{"keys":[],"values":[]},"stringValues":{"keys":[],"values":[]}})";

  Replay replay;
  replay.Key(20, "escape");
  // Written again before each run of this test, so that the runs share one starting record
  // whatever the program stored in between.
  StoreSave(dir, save);
  std::vector<json> menu = RunWithTrace(dir, kGame + "--replay " + replay.Write(dir, "a.jsonl"), 50);
  EXPECT_EQ(menu.back()["stage"], 4) << "the game opens at the next new stage";
  json stages = FindUi(menu.back(), "StagesButton");
  ASSERT_TRUE(stages.is_object());

  replay.Tap(50, Centre(stages));
  StoreSave(dir, save);
  std::vector<json> grid = RunWithTrace(dir, kGame + "--replay " + replay.Write(dir, "b.jsonl"), 90);
  // Button names count from 1 and the trace's stage from 0, so Stage5 is the stage reported as 4
  // above.
  json first = FindUi(grid.back(), "Stage1"), fifth = FindUi(grid.back(), "Stage5"),
       sixth = FindUi(grid.back(), "Stage6");
  ASSERT_TRUE(first.is_object() && fifth.is_object() && sixth.is_object());
  EXPECT_TRUE(first["interactable"]);
  EXPECT_TRUE(fifth["interactable"]) << "the next new stage is open";
  EXPECT_FALSE(sixth["interactable"]) << "stages after it are locked";

  replay.Tap(90, Centre(first));
  StoreSave(dir, save);
  std::vector<json> picked = RunWithTrace(dir, kGame + "--replay " + replay.Write(dir, "c.jsonl"), 160);
  // The trace reports stage 4 until the pick takes effect, so the first line with stage 0 marks
  // the placing.
  int placed = -1;
  for (const json& line : picked)
    if (placed < 0 && line["stage"] == 0) placed = line["frame"];
  ASSERT_GT(placed, 90) << "the pick places the first stage";
  EXPECT_EQ(picked.back()["status"], "Playing");
  EXPECT_EQ(picked.back()["life"], 100);

  // The recording counts from a stage placed in frame 0, so its events are moved past the frame in
  // which this one was placed.
  for (const json& l : FirstStageClear(placed + 1)) replay.lines.push_back(l);
  StoreSave(dir, save);
  const int next = replay.lines.back()["frame"];  // the Next press's release
  // The extra 120 frames give the Next press time to bring up the following stage before the last
  // line is judged.
  std::vector<json> run = RunWithTrace(dir, kGame + "--replay " + replay.Write(dir, "d.jsonl"), next + 120);
  int apples = -1;  // gathered on the replayed clear, as the attempt ends at the finish tape
  for (const json& line : run)
    if (apples < 0 && line["stage"] == 0 && line["status"] == "Goal" && line["life"] > 0)
      apples = line["apple"];
  // The count stays -1 if no frame shows the goal with life left, while a clear without apples
  // gives a valid 0.
  ASSERT_GE(apples, 0) << "the first stage is cleared again";
  EXPECT_TRUE(Logged(run, "vibrate : long impact")) << "a clear vibrates long";
  EXPECT_EQ(run.back()["stage"], 1) << "Next goes on from the replayed stage";

  json ints = SavedInts(dir);
  // Clearing stage index 0 would give 1 here if the program simply stored the latest clear.
  EXPECT_EQ(ints["last_clear_stage"], 4) << "the next new stage stays the fifth";
  EXPECT_EQ(ints["best_apple_0"], apples);
  EXPECT_EQ(ints["best_launch_0"], 2);
  // The save holds no best for this stage, so its apples are added in full: 3 gathered would make
  // 12.
  EXPECT_EQ(ints["total_apple_num"], 9 + apples);
}

TEST(PauseAndProgress, AStagePickedOnTheTitleIsPlayedBehindTheLoadingCover) {
  TempFolder dir;
  const std::string save =
      R"({"intValues":{"keys":["last_clear_stage","total_apple_num"],"values":[3,5]},"floatValues":{"keys":[],"values":[]},"boolValues":{"keys":[],"values":[]},"stringValues":{"keys":[],"values":[]}})";
  StoreSave(dir, save);
  // No --scene here, so the run opens on the title, whose own StagesButton leads to the grid.
  std::vector<json> title = RunWithTrace(dir, kWindow, 100);
  json stages = FindUi(title.back(), "StagesButton");
  ASSERT_TRUE(stages.is_object());
  Replay replay;
  replay.Tap(100, Centre(stages));
  std::vector<json> grid = RunWithTrace(dir, kWindow + "--replay " + replay.Write(dir, "a.jsonl"), 140);
  json second = FindUi(grid.back(), "Stage2");
  ASSERT_TRUE(second.is_object());
  replay.Tap(140, Centre(second));
  // The pick at frame 140 is followed by 100 frames, enough for the scene to change and the popups
  // to be gone by the last line.
  std::vector<json> run = RunWithTrace(dir, kWindow + "--replay " + replay.Write(dir, "b.jsonl"), 240);
  const json& end = run.back();
  EXPECT_EQ(end["scene"], "GameScene");
  EXPECT_EQ(end["stage"], 1) << "the picked stage, not the next new one (the fourth)";
  EXPECT_EQ(end["status"], "Playing");
  EXPECT_TRUE(end["popups"].empty());
  EXPECT_EQ(SavedInts(dir)["last_clear_stage"], 3);
}

// The samples of a float WAV written by --audio-out.
std::vector<float> Samples(const std::string& file) {
  // A file that cannot be opened gives no samples. Loudest of nothing is 0, the same as silence,
  // so the tests also check the sizes.
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> out;
  // The first 12 bytes are the RIFF header. After it come chunks with a four-byte name and a
  // four-byte size, and those before "data" are stepped over.
  for (size_t i = 12; i + 8 <= bytes.size();) {
    uint32_t size = 0;
    std::memcpy(&size, &bytes[i + 4], 4);
    if (std::string(&bytes[i], 4) == "data") {
      // The stated size is capped by the bytes really present, so a short file is not read past
      // its end. The division drops a partial sample: 10 bytes give 2 floats.
      out.resize(std::min<size_t>(size, bytes.size() - i - 8) / sizeof(float));
      std::memcpy(out.data(), &bytes[i + 8], out.size() * sizeof(float));
      break;
    }
    i += 8 + size;
  }
  return out;
}

float Loudest(const std::vector<float>& samples) {
  float peak = 0;
  // The absolute value lets a negative swing count as loud too.
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

TEST(PauseAndProgress, SettingsSurviveARestartAndSilenceTheMix) {
  TempFolder dir;
  std::vector<json> title = RunWithTrace(dir, kWindow, 100);
  json settings = FindUi(title.back(), "SettingsButton");
  ASSERT_TRUE(settings.is_object());
  ASSERT_TRUE(settings["interactable"]);

  Replay replay;
  replay.Tap(100, Centre(settings));
  std::vector<json> open = RunWithTrace(dir, kWindow + "--replay " + replay.Write(dir, "a.jsonl"), 140);
  // Both sliders carry the same name, so the index tells them apart: 0 is the music, 1 the sound
  // effects.
  json music = FindUi(open.back(), "Slider", 0), sound = FindUi(open.back(), "Slider", 1);
  ASSERT_TRUE(music.is_object() && sound.is_object());
  replay.Tap(140, LeftEnd(music));  // a level slider's left end is 0: switched off
  replay.Tap(170, LeftEnd(sound));
  // The trace of this run is not needed. It is made for the settings it leaves in the folder,
  // which the next lines and the later run in dir read.
  RunWithTrace(dir, kWindow + "--replay " + replay.Write(dir, "b.jsonl"), 200);
  json ints = SavedInts(dir);
  EXPECT_EQ(ints["music_off"], 1);
  EXPECT_EQ(ints["sound_off"], 1);
  EXPECT_FALSE(ints.contains("vibration_off")) << "an untouched switch is not stored";

  // A restart plays the game scene with the switches read back: a launch and the music make no sound.
  Replay hop;
  hop.Hop(40);
  std::string replayFile = hop.Write(dir, "hop.jsonl");
  RunWithTrace(dir, kGame + "--replay " + replayFile + " --audio-out " + (dir / "off.wav"), 120);
  // A folder without prefs gives the default settings, so the same replay can be heard with the
  // switches on.
  TempFolder fresh;
  RunWithTrace(fresh, kGame + "--replay " + replayFile + " --audio-out " + (fresh / "on.wav"), 120);
  std::vector<float> on = Samples(fresh / "on.wav"), off = Samples(dir / "off.wav");
  ASSERT_GT(on.size(), 48000u) << "two seconds of sound are written";
  EXPECT_GT(Loudest(on), 0.05f) << "with the switches on there is music and a launch";
  EXPECT_EQ(off.size(), on.size());
  // Compared with exactly 0, so even a faint remainder of either group would fail.
  EXPECT_EQ(Loudest(off), 0.0f) << "with both switched off the mix is silent";
}

TEST(PauseAndProgress, TheLevelSlidersScaleTheMixedSound) {
  // Both levels at half: music and effects are mixed in their groups at half gain, so every sample halves.
  TempFolder dir;
  Replay replay;
  replay.Tap(100, Centre(FindUi(RunWithTrace(dir, kWindow, 100).back(), "SettingsButton")));
  std::vector<json> open = RunWithTrace(dir, kWindow + "--replay " + replay.Write(dir, "a.jsonl"), 140);
  json music = FindUi(open.back(), "Slider", 0), sound = FindUi(open.back(), "Slider", 1);
  ASSERT_TRUE(music.is_object() && sound.is_object());
  // The middle of a slider is half of its range, which is stored as 50 below.
  replay.Tap(140, Centre(music));
  replay.Tap(170, Centre(sound));
  RunWithTrace(dir, kWindow + "--replay " + replay.Write(dir, "b.jsonl"), 200);
  json ints = SavedInts(dir);
  EXPECT_EQ(ints["music_level"], 50);
  EXPECT_EQ(ints["sound_level"], 50);

  Replay hop;
  // The hop adds a launch sound to the music, so both groups take part in the mix that is
  // compared.
  hop.Hop(40);
  std::string replayFile = hop.Write(dir, "hop.jsonl");
  RunWithTrace(dir, kGame + "--replay " + replayFile + " --audio-out " + (dir / "half.wav"), 120);
  TempFolder fresh;
  RunWithTrace(fresh, kGame + "--replay " + replayFile + " --audio-out " + (fresh / "full.wav"), 120);
  std::vector<float> full = Samples(fresh / "full.wav"), half = Samples(dir / "half.wav");
  // The loop below pairs samples by index, so the two files must be equally long.
  ASSERT_EQ(half.size(), full.size());
  ASSERT_GT(Loudest(full), 0.05f);
  EXPECT_NEAR(Loudest(half), Loudest(full) / 2, 2e-3f);
  float worst = 0;
  // Tracks the largest gap between a sample and half of its full counterpart: for 0.4 the target
  // is 0.2, and 0.203 would fail. This also catches a group left at full level where it does not
  // make the peak.
  for (size_t i = 0; i < full.size(); ++i) worst = std::max(worst, std::abs(half[i] - full[i] / 2));
  EXPECT_LT(worst, 2e-3f) << "each sample at half its level, not only the loudest";
}

}  // namespace
