// Every window shape plays the same portrait game: the view keeps its shape inside the window, and the result
// popup's button lies inside both, where a replay in window pixels presses it. Presses on the bars do
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/shipped_config.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;
using testing_support::FindUi;
using testing_support::Hop;
using testing_support::RunWithTrace;
using testing_support::Tap;
using testing_support::TempFolder;
using testing_support::WriteLines;

struct Window {
  int width, height;
  float viewX, viewY, viewWidth, viewHeight;  // the game's view inside it, window pixels
};

// 9:16 at most and 9:21 at least, centred; the reference shape and a tall phone fill their windows. The
// shapes of 1280 x 720, 1024 x 768, 540 x 960 and 540 x 1170 run at a half or a third of that size (quicker
// to draw), and a window taller than any phone.
const Window kWindows[] = {{640, 360, 218, 0, 203, 360},
                           {512, 384, 148, 0, 216, 384},
                           {180, 320, 0, 0, 180, 320},
                           {180, 390, 0, 0, 180, 390},
                           {300, 900, 0, 100, 300, 700}};

// Small hops straight up until the life is spent; a pull of an eighth of the view's height launches.
void WriteHops(std::ofstream& out, const Window& w) {
  const double x = w.viewX + w.viewWidth / 2, y = w.viewY + w.viewHeight * 0.3, pull = w.viewHeight / 8;
  for (int hop = 0; hop < scenarios::LaunchesPerLife(); ++hop)
    WriteLines(out, Hop(40 + hop * 120, x, y, pull));
}

TEST(WindowShapes, TheResultPopupsButtonLiesInsideTheViewAndAReplayPressesItAtEverySize) {
  const int failed = 40 + scenarios::LaunchesPerLife() * 120 + 60;  // the failure result is open by then
  for (const Window& w : kWindows) {
    const std::string size = std::to_string(w.width) + "x" + std::to_string(w.height);
    TempFolder dir;
    {
      std::ofstream out(dir / "hops.jsonl");
      WriteHops(out, w);
    }
    const std::string options = "--window " + size + " --scene GameScene --replay " + (dir / "hops.jsonl");
    std::vector<json> trace = RunWithTrace(dir, options, failed);
    ASSERT_EQ(trace.size(), static_cast<size_t>(failed)) << size;
    ASSERT_EQ(trace.back()["status"], "Goal") << size << ": all life spent";
    json button = FindUi(trace.back(), "ContinueButton")["rect"];
    ASSERT_TRUE(button.is_array()) << size;
    const double x = button[0], y = button[1], bw = button[2], bh = button[3];
    EXPECT_GE(x, w.viewX - 1) << size;
    EXPECT_GE(y, w.viewY - 1) << size;
    EXPECT_LE(x + bw, w.viewX + w.viewWidth + 1) << size;
    EXPECT_LE(y + bh, w.viewY + w.viewHeight + 1) << size;

    // The press on the bar beside (or above) the view does nothing; the press on the button retries.
    {
      std::ofstream out(dir / "hops.jsonl", std::ios::app);
      if (w.viewX > 0 || w.viewY > 0) {
        const double barX = w.viewX > 0 ? w.viewX / 2 : x + bw / 2,
                     barY = w.viewX > 0 ? y + bh / 2 : w.viewY / 2;
        WriteLines(out, Tap(failed, {barX, barY}));
      }
      WriteLines(out, Tap(failed + 60, {x + bw / 2, y + bh / 2}));
    }
    trace = RunWithTrace(dir, options, failed + 180);
    ASSERT_EQ(trace.size(), static_cast<size_t>(failed + 180)) << size;
    EXPECT_EQ(trace[failed + 50]["status"], "Goal") << size << ": the bar is not the button";
    EXPECT_EQ(trace.back()["status"], "Playing") << size;
    EXPECT_EQ(trace.back()["life"], 100) << size;
    EXPECT_TRUE(trace.back()["popups"].empty()) << size;
  }
}

}  // namespace
