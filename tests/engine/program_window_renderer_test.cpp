// A window on a GL that draws on the CPU is drawn by SDL's software renderer, presented without GL, and it
// must show what the GL renderer shows (and what a headless run shows) within the pixel tests' tolerance.
// The test runs the program in a window on an X server of its own (Xvfb, whose GL is Mesa's software one),
// started here and stopped here.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_devices.h"
#include "support/temp_folder.h"

namespace {

// An X server on a display it picks itself (-displayfd), so parallel tests never share one.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    _pid = fork();
    if (_pid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char c;
    while (_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') _display += c;
    close(fds[0]);
  }
  ~XServer() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  /// ":N", or empty when the server did not start.
  std::string Display() const { return _display.empty() ? "" : ":" + _display; }

 private:
  pid_t _pid = -1;
  std::string _display;
};

struct Outcome {
  int code = -1;
  std::string output;
};

Outcome Program(const std::string& env, const std::string& args) {
  const std::string command = "env " + env + " " + VELMORA_BINARY + " " + args + " 2>&1";
  Outcome r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), p)) r.output += buffer.data();
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

Picture Load(const std::string& file) {
  Picture p;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return p;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) return p;
  p.width = s->w;
  p.height = s->h;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    p.rgba.insert(p.rgba.end(), row, row + static_cast<size_t>(s->w) * 4);
  }
  SDL_FreeSurface(s);
  return p;
}

// The share of pixels whose colour differs by more than the pixel tests' tolerance in some channel: edges
// may be smoothed a little differently by each renderer, areas must match.
double Differing(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 1;
  size_t off = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    for (size_t k = 0; k < 3; ++k)
      if (std::abs(a.rgba[i + k] - b.rgba[i + k]) > 12) {
        ++off;
        break;
      }
  return static_cast<double>(off) / (static_cast<double>(a.rgba.size()) / 4);
}

TEST(WindowRenderer, SoftwareGlChoosesTheSoftwareRendererWhichDrawsWhatGlAndHeadlessDraw) {
  XServer x;
  if (x.Display().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/deps installs it)";
  testing_support::TempFolder dir;
  // The scene with every kind of drawing: flat and textured shapes (the stone texture among them),
  // outlines, sprites, pictures turned a quarter and mirrored.
  auto args = [&](const std::string& name) {
    return "--scene RenderTest --mute --fixed-frame-time --verbose --frames 6 --window 540x960 --data-dir " +
           (dir / ("data-" + name)) + " --screenshot " + (dir / (name + ".png")) + "@5";
  };
  // The GL driver keeps a little memory to the end of the process, which a sanitised build counts as ours.
  // Pictures rasterised by one windowed run are kept for the next, in a cache folder of the test's own.
  const std::string cache = dir / "cache";
  const std::string display =
      "-u WAYLAND_DISPLAY -u SDL_RENDER_DRIVER ASAN_OPTIONS=detect_leaks=0 XDG_CACHE_HOME=" + cache +
      " DISPLAY=" + x.Display();
  const std::string chosen = "draws on the CPU: drawing with SDL's software renderer, presented without GL";

  const Outcome software = Program(display, args("software"));
  ASSERT_EQ(software.code, 0) << software.output;
  EXPECT_NE(software.output.find(chosen), std::string::npos) << "said so with --verbose:\n"
                                                             << software.output;
  ASSERT_FALSE(std::filesystem::is_empty(cache + "/velmora/rasters")) << "the pictures were kept";
  const Outcome warm = Program(display, args("warm"));
  ASSERT_EQ(warm.code, 0) << warm.output;

  const Outcome gl = Program(display + " SDL_RENDER_DRIVER=opengl", args("gl"));
  ASSERT_EQ(gl.code, 0) << gl.output;
  EXPECT_EQ(gl.output.find(chosen), std::string::npos) << "a renderer asked for is kept:\n" << gl.output;

  const Outcome headless = Program("-u DISPLAY", "--headless " + args("headless"));
  ASSERT_EQ(headless.code, 0) << headless.output;

  const Picture s = Load(dir / "software.png"), g = Load(dir / "gl.png"), h = Load(dir / "headless.png");
  ASSERT_EQ(s.width, 540);
  ASSERT_EQ(s.height, 960);
  EXPECT_TRUE(Load(dir / "warm.png").rgba == s.rgba) << "drawn from kept rasters, the frame is the same";
  // GL filters scaled pictures on the GPU's own terms, which shows along their edges; the software
  // renderer is the one headless runs use, so there only rounding may differ.
  EXPECT_LT(Differing(s, g), 0.02) << "software window against GL window";
  EXPECT_LT(Differing(s, h), 0.002) << "software window against headless";
}

// The GL driver is asked for its name by a child process: the game's own process never maps a GL driver
// (a software GL's tens of megabytes would otherwise stay for the whole run). Looked at once the first frame
// is presented (the trace's first line), then the program is stopped as a player's close would.
TEST(WindowRenderer, TheGameProcessNeverLoadsTheGlDriverToLearnItsName) {
  XServer x;
  if (x.Display().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/deps installs it)";
  testing_support::TempFolder dir;
  const std::string trace = dir / "trace.jsonl", data = dir / "data";
  const pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    setenv("DISPLAY", x.Display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execl(VELMORA_BINARY, VELMORA_BINARY, "--scene", "RenderTest", "--mute", "--frames", "3000", "--window",
          "540x960", "--data-dir", data.c_str(), "--trace", trace.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string maps;
  for (int wait = 0; wait < 400 && testing_support::ReadWholeFile(trace).empty(); ++wait) usleep(25000);
  const bool presented = !testing_support::ReadWholeFile(trace).empty();
  if (presented) maps = testing_support::ReadWholeFile("/proc/" + std::to_string(game) + "/maps");
  kill(game, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(game, &status, 0), game);
  ASSERT_TRUE(presented) << "no frame was presented";
  ASSERT_NE(maps.find("libSDL2"), std::string::npos) << "the mappings were read";
  for (const char* driver : {"libGLX_mesa", "_dri.so", "libgallium", "libEGL_mesa", "libGLX_nvidia"})
    EXPECT_EQ(maps.find(driver), std::string::npos) << driver << " is mapped in the game's process";
}

// Without a node a GPU driver draws through, no GL driver is loaded to ask: any GL here draws on the CPU.
TEST(WindowRenderer, AMachineWithoutAGraphicsDeviceIsKnownToDrawOnTheCpuWithoutAsking) {
  testing_support::TempFolder dev;
  EXPECT_TRUE(engine::NoGraphicsDevice(dev.Path()));
  for (const char* node : {"dri", "nvidia0", "nvidiactl", "mali0"}) {
    SCOPED_TRACE(node);
    testing_support::TempFolder with;
    testing_support::WriteWholeFile(with / node, "");
    EXPECT_FALSE(engine::NoGraphicsDevice(with.Path()));
  }
}

}  // namespace
