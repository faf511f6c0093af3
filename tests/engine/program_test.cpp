// The program as a user runs it: options, exit codes, screenshots.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Result {
  int code;
  std::string output;
};

/// `velmora args`, with `env` (for example "env -u DISPLAY") in front when given.
Result RunProgram(const std::string& args, const std::string& env = "") {
  std::string cmd = (env.empty() ? "" : env + " ") + std::string(VELMORA_BINARY) + " " + args + " 2>&1";
  Result r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Width and height from a PNG's IHDR chunk.
std::pair<int, int> PngSize(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be(16), be(20)};
}

TEST(Program, HeadlessRunWritesAScreenshotOfTheWindowSize) {
  std::string png = ::testing::TempDir() + "velmora-shot.png";
  std::remove(png.c_str());
  Result r = RunProgram("--headless --frames 30 --window 360x640 --screenshot " + png + "@10 --data-dir " +
                 ::testing::TempDir() + "velmora-program");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(PngSize(png), std::make_pair(360, 640));
}

TEST(Program, BadOptionsAndDataExitWithOneAndNameTheCulprit) {
  struct Case {
    const char* args;
    const char* mentions;
  };
  for (Case c : {Case{"--frobnicate", "--frobnicate"}, Case{"--frames zero", "--frames"},
                 Case{"--window 12by3", "--window"}, Case{"--screenshot nofame.png", "--screenshot"},
                 Case{"--headless --frames 1 --scene NoSuchScene", "Scenes/NoSuchScene.json"},
                 Case{"--headless --frames 1 --scene ../etc", "refused asset path"},
                 Case{"--headless --frames 1 --replay /nonexistent/replay.jsonl", "--replay"}}) {
    Result r = RunProgram(c.args);
    EXPECT_EQ(r.code, 1) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST(Program, WithNoDisplayAWindowedRunStopsAndSuggestsHeadless) {
  Result r = RunProgram("--frames 5 --data-dir " + ::testing::TempDir() + "velmora-program",
                        "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("velmora: cannot open a window: no display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

TEST(Program, TheTerminalShowsInformationOnlyWhenVerboseAndTheTraceAlways) {
  const std::string trace = ::testing::TempDir() + "velmora-quiet-trace.jsonl";
  const std::string args = "--headless --mute --frames 30 --window 180x320 --scene GameScene --data-dir " +
                           ::testing::TempDir() + "velmora-quiet --trace " + trace;
  Result quiet = RunProgram(args);
  EXPECT_EQ(quiet.code, 0) << quiet.output;
  EXPECT_EQ(quiet.output.find("[info]"), std::string::npos) << quiet.output;
  std::ifstream in(trace);
  std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(lines.find("AppEvent:True"), std::string::npos) << "the trace keeps every line";

  Result verbose = RunProgram(args + " --verbose");
  EXPECT_EQ(verbose.code, 0) << verbose.output;
  EXPECT_NE(verbose.output.find("[info] AppEvent:True"), std::string::npos) << verbose.output;
}

}  // namespace
