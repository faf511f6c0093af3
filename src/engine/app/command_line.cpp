/*
 * Turns the program's arguments into an AppOptions in one pass from left to right. Values are
 * checked as they are read, and the first problem ends the parse with false and a message. A rule
 * that joins two options waits until the loop is over. Results go straight into the caller's
 * struct, so after a failure the options before the bad one are already set.
 */
#include "engine/app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// The whole text must be a number: from_chars stops at the first character it cannot use, so "12x"
// fails the pointer test, though `out` then already holds 12. Empty text, a leading space or a
// plus sign fail too. Negative numbers pass, so callers check the range.
bool ParseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc{} && ptr == end;
}

// Window pixels: finite and no larger than any screen, so that "nan" or "inf" never reaches the drawing.
bool ParsePixels(const std::string& text, float& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc{} && ptr == end && std::isfinite(out) && out >= 0 && out <= 65536;
}

}  // namespace

std::string UsageText(const std::string& programName) {
  return "usage: " + programName +
         " [--headless] [--fixed-frame-time] [--frames N] [--window WxH] [--scene NAME] [--stage N] "
         "[--assets DIR] "
         "[--data-dir DIR] [--replay FILE] [--trace FILE] [--screenshot FILE@FRAME]... [--mute] "
         "[--audio-out FILE.wav] [--safe-area X,Y,W,H] [--share-analytics] [--collector URL] [--verbose]";
}

bool ParseCommandLine(int argc, const char* const* argv, AppOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string opt = argv[i];
    // Advancing `i` here makes the loop skip the value. The next argument is taken whatever it
    // looks like, so a value may begin with a dash.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = opt + ": missing value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (opt == "--headless") {
      o.headless = true;
    } else if (opt == "--fixed-frame-time") {
      o.fixedFrameTime = true;
    } else if (opt == "--mute") {
      o.mute = true;
    } else if (opt == "--share-analytics") {
      o.shareAnalytics = true;
    } else if (opt == "--collector") {
      if (!value(o.collector)) return false;
      if (o.collector.rfind("http://", 0) != 0 && o.collector.rfind("https://", 0) != 0) {
        error = "--collector: expected an http:// or https:// URL, got \"" + o.collector + "\"";
        return false;
      }
    } else if (opt == "--verbose") {
      o.verbose = true;
    } else if (opt == "--frames") {
      if (!value(v)) return false;
      if (!ParseInt(v, o.frames) || o.frames < 1) {
        error = "--frames: expected a whole number of frames above 0, got \"" + v + "\"";
        return false;
      }
    } else if (opt == "--window") {
      if (!value(v)) return false;
      size_t x = v.find('x');
      // For "540x960" `x` is 3, which gives "540" and "960". A second x, as in "1x2x3", stays in
      // the height's text and fails ParseInt.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), o.width) ||
          !ParseInt(v.substr(x + 1), o.height) || o.width < 16 || o.height < 16 || o.width > 8192 ||
          o.height > 8192) {
        error = "--window: expected WIDTHxHEIGHT in pixels (16 to 8192), got \"" + v + "\"";
        return false;
      }
    } else if (opt == "--scene") {
      if (!value(o.scene)) return false;
    } else if (opt == "--stage") {
      if (!value(v)) return false;
      if (!ParseInt(v, o.stage) || o.stage < 0) {
        error = "--stage: expected a stage number from 0, got \"" + v + "\"";
        return false;
      }
    } else if (opt == "--assets") {
      if (!value(o.assets)) return false;
    } else if (opt == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (opt == "--replay") {
      if (!value(o.replay)) return false;
    } else if (opt == "--trace") {
      if (!value(o.trace)) return false;
    } else if (opt == "--audio-out") {
      if (!value(o.audioOut)) return false;
    } else if (opt == "--screenshot") {
      if (!value(v)) return false;
      size_t at = v.rfind('@');
      ScreenshotRequest s;
      if (at == std::string::npos || at == 0 || !ParseInt(v.substr(at + 1), s.frame) || s.frame < 0) {
        error = "--screenshot: expected FILE@FRAME, got \"" + v + "\"";
        return false;
      }
      s.file = v.substr(0, at);
      o.screenshots.push_back(s);
    } else if (opt == "--safe-area") {
      if (!value(v)) return false;
      float parts[4];
      size_t start = 0;
      int n = 0;
      for (; n < 4; ++n) {
        size_t comma = v.find(',', start);
        std::string piece = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!ParsePixels(piece, parts[n])) break;
        if (comma == std::string::npos) {
          start = std::string::npos;
          ++n;
          break;
        }
        start = comma + 1;
      }
      // Four good numbers leave `n` at 4, and `start` is npos only if the text ended with the
      // fourth. "1,2,3" stops at 3; "1,2,3,4,5" and a trailing comma leave `start` on the rest.
      // The origin may be 0, the size may not.
      if (n != 4 || start != std::string::npos || parts[2] <= 0 || parts[3] <= 0) {
        error = "--safe-area: expected X,Y,W,H in window pixels, got \"" + v + "\"";
        return false;
      }
      o.safeArea = Rect{parts[0], parts[1], parts[2], parts[3]};
    } else if (opt == "--help" || opt == "-h") {
      // Help takes the failure path, with the usage text as the message.
      error = UsageText(o.programName);
      return false;
    } else {
      error = "unknown option \"" + opt + "\"; " + UsageText(o.programName);
      return false;
    }
  }
  // Checked after the loop so that the two options may come in either order.
  if (!o.audioOut.empty() && !o.headless) {
    error = "--audio-out: only with --headless (a window plays sound on the device)";
    return false;
  }
  return true;
}

}  // namespace engine
