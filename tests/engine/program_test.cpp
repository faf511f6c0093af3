// The program as a user runs it: options, exit codes, screenshots.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/temp_folder.h"

namespace {

// Runs the built program as a separate process and judges it by what a user could observe: exit
// code, printed text, the screenshot, the trace and the data folder. RunProgram goes through a
// shell and returns standard output and standard error as one string, so most tests build a
// command line and search that text. The signal test forks and executes the program itself,
// because it needs the process id to send signals to. Tests that read files back name temporary
// paths for them on the command line.
struct Result {
  int code;
  std::string output;
};

/// `velmora args`, with `env` (for example "env -u DISPLAY") in front when given.
Result RunProgram(const std::string& args, const std::string& env = "") {
  // A windowed run keeps its pictures' rasters in the user's cache folder: the suite's go in its own.
  std::string cmd = "XDG_CACHE_HOME=" + ::testing::TempDir() + "velmora-cache " +
                    (env.empty() ? "" : env + " ") + std::string(VELMORA_BINARY) + " " + args + " 2>&1";
  Result r{-1, ""};
  // The shell takes the cache setting as an assignment for the command behind it; with `env`
  // given, env receives it and passes it on to the program. If popen fails, the code stays -1,
  // which no test here expects.
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  // fgets stores at most 511 characters and a terminator, so a longer line arrives in pieces that
  // the appending joins again.
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
  // The output is read to its end first: closing the pipe on a program that still writes could end
  // it with SIGPIPE and change the code.
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Width and height from a PNG's IHDR chunk.
std::pair<int, int> PngSize(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type, then
  // the width at 16 and the height at 20.
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  // A missing file or one under 24 bytes fails the read and gives {0, 0}, which matches no
  // expected size.
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  // PNG stores the highest byte first: 640 is 00 00 02 80, so 2 << 8 gives 512 and 0x80 adds 128.
  auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be(16), be(20)};
}

TEST(Program, HeadlessRunWritesAScreenshotOfTheWindowSize) {
  std::string png = ::testing::TempDir() + "velmora-shot.png";
  // A picture left by an earlier run would otherwise pass the size check even if this run wrote
  // none.
  std::remove(png.c_str());
  // A data folder of its own: tests run side by side, and two runs saving into one folder collide.
  Result r = RunProgram("--headless --frames 30 --window 360x640 --screenshot " + png + "@10 --data-dir " +
                        ::testing::TempDir() + "velmora-program-screenshot");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(PngSize(png), std::make_pair(360, 640));
}

TEST(Program, BadOptionsAndDataExitWithOneAndNameTheCulprit) {
  struct Case {
    const char* args;
    const char* mentions;
  };
  // 1e39 is an ordinary double but lies above the largest float, about 3.4e38, so it has to be
  // refused just as inf is.
  for (Case c :
       {Case{"--frobnicate", "--frobnicate"}, Case{"--frames zero", "--frames"},
        Case{"--window 12by3", "--window"}, Case{"--screenshot nofame.png", "--screenshot"},
        Case{"--headless --frames 1 --scene NoSuchScene", "Scenes/NoSuchScene.json"},
        Case{"--headless --frames 1 --scene ../etc", "refused asset path"},
        Case{"--headless --frames 1 --replay /nonexistent/replay.jsonl", "--replay"},
        Case{"--headless --frames 1 --replay /tmp", "is a folder"},
        Case{"--safe-area nan,0,10,10", "--safe-area"}, Case{"--safe-area 0,0,inf,10", "--safe-area"},
        Case{"--safe-area 0,0,1e39,10", "--safe-area"}, Case{"--safe-area 1,2,3,4,5", "--safe-area"}}) {
    Result r = RunProgram(c.args);
    EXPECT_EQ(r.code, 1) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST(Program, WithNoDisplayAWindowedRunStopsAndSuggestsHeadless) {
  // env -u removes both variables for the child alone, so the outcome is the same on a desktop as
  // on a machine without a display.
  Result r = RunProgram("--frames 5 --data-dir " + ::testing::TempDir() + "velmora-program",
                        "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("velmora: cannot open a window: no display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

TEST(Program, TheTerminalShowsInformationOnlyWhenVerboseAndTheTraceAlways) {
  const std::string trace = ::testing::TempDir() + "velmora-quiet-trace.jsonl";
  // Both runs share these arguments, which leaves --verbose as the only difference between them.
  const std::string args = "--headless --mute --frames 30 --window 180x320 --scene GameScene --data-dir " +
                           ::testing::TempDir() + "velmora-quiet --trace " + trace;
  Result quiet = RunProgram(args);
  EXPECT_EQ(quiet.code, 0) << quiet.output;
  EXPECT_EQ(quiet.output.find("[info]"), std::string::npos) << quiet.output;
  // Read before the second run starts, since that run is given the same trace path.
  std::ifstream in(trace);
  // The extra parentheses round the first argument keep this from being parsed as a function
  // declaration.
  std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(lines.find("AppEvent:True"), std::string::npos) << "the trace keeps every line";

  Result verbose = RunProgram(args + " --verbose");
  EXPECT_EQ(verbose.code, 0) << verbose.output;
  EXPECT_NE(verbose.output.find("[info] AppEvent:True"), std::string::npos) << verbose.output;
}

// A copy of the shipped assets with one file replaced (removed when `text` is null), for runs against broken
// authored data.
std::string AssetsWith(const testing_support::TempFolder& dir, const std::string& file, const char* text) {
  namespace fs = std::filesystem;
  std::string assets = dir / "assets";
  // The recursive copy creates the target folder, and changing the copy leaves the shipped assets
  // as they are for other tests.
  fs::copy(VELMORA_SOURCE_ASSETS, assets, fs::copy_options::recursive);
  // The stream is a temporary that closes at the end of its statement, so the text is written out
  // before the program starts.
  if (text)
    std::ofstream(fs::path(assets) / file, std::ios::trunc) << text;
  else
    fs::remove(fs::path(assets) / file);
  return assets;
}

TEST(Program, MissingOrBrokenAuthoredDataEndsTheRunWithOneAndOneLineNamingTheFile) {
  struct Case {
    const char* file;
    const char* text;  // null: the file is missing
    const char* message;
    bool beforeTheFirstFrame;
  };
  for (
      Case c : {
          // 4294967396 is 2^32 + 100: cut to 32 bits it would pass as a limit of 100. Further
          // down, -1e999 is beyond even a double, while 3.5e38 fits a double but not a float.
          Case{
              "Config/SettingConfig.json",
              R"({"_HPLimit": 4294967396, "_jumpPoint": -20, "_appleAddPoint": 15, "_stageDatas": ["Stages/Stage01"]})",
              "Config/SettingConfig.json: /_HPLimit: expected a whole number from 1 to 2147483647", false},
          Case{
              "Config/SettingConfig.json",
              R"({"_HPLimit": 100, "_jumpPoint": -1e999, "_appleAddPoint": 15, "_stageDatas": ["Stages/Stage01"]})",
              "Config/SettingConfig.json: number out of range", false},
          Case{
              "Config/SettingConfig.json",
              R"({"_HPLimit": 100, "_jumpPoint": -20, "_appleAddPoint": 3.5e38, "_stageDatas": ["Stages/Stage01"]})",
              "Config/SettingConfig.json: /_appleAddPoint: expected a number", false},
          Case{"Config/SettingConfig.json", nullptr, "Config/SettingConfig.json: not found in ", false},
          // Popups are checked at start-up, however long it would take the player to open one.
          Case{"Popup/PausePopup.json", nullptr, "Popup/PausePopup.json: not found in ", true},
          Case{"Popup/ResultPopup.json", R"({"name": "ResultPopup"})",
               "Popup/ResultPopup.json: the root object has no ResultPopup", true},
          Case{"Popup/PopupRoot.json", "{", "Popup/PopupRoot.json: malformed JSON", true},
      }) {
    SCOPED_TRACE(c.file);
    testing_support::TempFolder dir;
    std::string assets = AssetsWith(dir, c.file, c.text);
    const std::string trace = dir / "trace.jsonl";
    Result r = RunProgram("--headless --mute --frames 120 --scene GameScene --assets " + assets +
                          " --data-dir " + (dir / "data") + " --trace " + trace);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("velmora: " + std::string(c.message)), std::string::npos) << r.output;
    // Reported once, not at every frame that asks for the file.
    size_t mentions = 0;
    // 120 frames give a repeated report plenty of chances to appear; every place where the file's
    // name starts is counted.
    for (size_t at = r.output.find(c.file); at != std::string::npos; at = r.output.find(c.file, at + 1))
      ++mentions;
    EXPECT_EQ(mentions, 1u) << r.output;
    // An empty trace means the run ended before its first frame; the setting cases must have
    // traced something before they fail.
    EXPECT_EQ(testing_support::ReadWholeFile(trace).empty(), c.beforeTheFirstFrame);
  }
}

TEST(Program, AStopSignalEndsAHeadlessRunCleanlyWithZeroEvenWhenRepeatedDuringShutDown) {
  struct Case {
    int signal;
    bool repeated;  // sent again every few milliseconds until the process has gone
  };
  for (Case c : {Case{SIGTERM, false}, Case{SIGINT, false}, Case{SIGHUP, false}, Case{SIGTERM, true},
                 Case{SIGINT, true}}) {
    SCOPED_TRACE(::testing::Message() << "signal " << c.signal << (c.repeated ? ", repeated" : ""));
    testing_support::TempFolder dir;
    // Both paths are built before the fork, so the child only passes their pointers on to execl.
    std::string data = dir / "data", trace = dir / "trace.jsonl";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // No frame limit: only the signal can end this run.
      execl(VELMORA_BINARY, VELMORA_BINARY, "--headless", "--mute", "--window", "90x160", "--scene",
            "GameScene", "--data-dir", data.c_str(), "--trace", trace.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails; _exit leaves without running the exit handlers the child
      // inherited from the test process.
      _exit(127);
    }
    // Frames are running (the trace has lines) before the signal comes.
    auto traced = [&] {
      // With an error code the size query does not throw while the trace does not exist yet; that
      // counts as 0 bytes.
      std::error_code ec;
      auto bytes = std::filesystem::file_size(trace, ec);
      return ec ? 0 : bytes;
    };
    // Waits up to 400 × 25 ms, about 10 s, for the first traced bytes.
    for (int i = 0; i < 400 && traced() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    int status = 0;
    pid_t done = 0;
    ASSERT_EQ(kill(child, c.signal), 0);
    for (int i = 0; i < 5000 && done == 0; ++i) {
      // WNOHANG returns 0 while the child runs and its id once it has ended, which also reaps it.
      done = waitpid(child, &status, WNOHANG);
      if (done != 0) break;
      // Sent only after waitpid has returned 0: the child is not reaped yet, so its id cannot
      // belong to another process.
      if (c.repeated) kill(child, c.signal);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // FAIL leaves the test at once, so the stuck child is killed and reaped before it.
    if (done == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the signal did not end the run within 10 s";
    }
    // A signal left to its default action would end the process without an exit code, and fails
    // here.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::error_code ec;
    // With an error code, a data folder that was never created gives an empty loop instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(data, ec))
      EXPECT_FALSE(e.path().string().ends_with(".tmp")) << "a save was cut short: " << e.path();
  }
}

}  // namespace
