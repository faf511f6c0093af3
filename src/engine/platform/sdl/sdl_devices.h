// The SDL platform's devices, made by the platform itself and by tests and benchmarks that draw or mix
// without a whole App: an off-screen or window render device and the sound card.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/audio/audio_device.h"
#include "engine/render/render_device.h"

namespace engine {

class Mixer;

/// A device drawing into memory, for headless runs and tests.
std::unique_ptr<RenderDevice> CreateOffscreenDevice(int width, int height);
/// A device drawing into a window made by the SDL platform (`nativeWindow` is its SDL_Window). Whether the
/// GL driver draws on the CPU is asked of `glRenderer` (what the driver calls itself, from a GlProbe) where
/// given, else of a GL context made in this process for the purpose.
std::unique_ptr<RenderDevice> CreateWindowDevice(void* nativeWindow);
std::unique_ptr<RenderDevice> CreateWindowDevice(void* nativeWindow, std::optional<std::string> glRenderer);

#ifndef __EMSCRIPTEN__
/// What the GL driver calls itself, asked by a short child process started before this process starts
/// SDL, so that the driver is never loaded here (a software GL's tens of megabytes would stay for the whole
/// run). Nothing is asked when the user chose a renderer.
class GlProbe {
 public:
  static GlProbe Start();
  GlProbe() = default;
  GlProbe(GlProbe&& other) noexcept
      : _pid(std::exchange(other._pid, -1)), _fd(other._fd), _known(std::move(other._known)) {}
  GlProbe& operator=(GlProbe&&) = delete;
  ~GlProbe();
  /// The answer, once the child has given it ("" where there is no GL); none when no probe was started.
  std::optional<std::string> Name();

 private:
  pid_t _pid = -1;
  int _fd = -1;
  std::optional<std::string> _known;  // answered without a child
};

/// Whether the device folder `dev` (/dev) holds no node a GPU driver draws through (DRI, NVIDIA's, the
/// ARM and mobile blobs'): a GL loaded here can then only be one that draws on the CPU.
bool NoGraphicsDevice(const std::string& dev);
#endif

/// Opens the default output at the mixer's rate, stereo float, 1024-frame buffers, and starts it. Null and
/// `error` set when there is no usable sound device.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(Mixer& mixer, std::string& error);

}  // namespace engine
