// Platform: the operating-system side of the App, behind a few verbs — a drawing device, the events since the
// last call, a clock and the frame pacing. Two implementations: an SDL window, and headless (an off-screen
// device, no events, a fixed frame time). An Android port adds a third.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/input.h"
#include "engine/render/render_device.h"

namespace engine {

class Platform {
 public:
  virtual ~Platform() = default;
  /// Makes the drawing device where the platform makes it late: a window whose renderer is chosen once a
  /// probe of the GL driver has answered, which the App lets run while it loads. False with the reason in
  /// `error` when no device can be made. Device() may be used once this has returned true.
  virtual bool OpenDevice(std::string& /*error*/) { return true; }
  virtual RenderDevice& Device() = 0;
  /// The size in pixels of what the device draws to, known before the device is made.
  virtual void OutputSize(int& width, int& height) {
    width = Device().Width();
    height = Device().Height();
  }
  /// Appends the events since the last call; pointer positions are already in device pixels.
  virtual void PollEvents(std::vector<InputEvent>& out) = 0;
  /// Seconds the next frame should advance the clocks by.
  virtual float NextFrameTime() = 0;
  /// Device pixels per window coordinate (above 1 on HiDPI screens).
  virtual float PixelScale() const = 0;
  /// How to open the sound card, or null where there is none (headless).
  virtual AudioDeviceOpener SoundCard() const = 0;
  /// Names the window, where there is one.
  virtual void Title(const std::string& /*title*/) {}
  /// Converts window coordinates (events, --safe-area) to device pixels.
  Vec2 ToPixels(Vec2 window) const { return window * PixelScale(); }
};

// Defined by the platform the program links (src/engine/platform/). Each starts and, when the platform is
// destroyed, shuts down the native libraries it stands on; null and `error` set when that fails.
std::unique_ptr<Platform> CreateHeadlessPlatform(int width, int height, std::string& error);
std::unique_ptr<Platform> CreateWindowPlatform(int width, int height, std::string& error);

}  // namespace engine
