// The SDL platform's devices, made by the platform itself and by tests and benchmarks that draw or mix
// without a whole App: an off-screen or window render device and the sound card.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_device.h"
#include "engine/render/render_device.h"

namespace engine {

class Mixer;

/// A device drawing into memory, for headless runs and tests.
std::unique_ptr<RenderDevice> CreateOffscreenDevice(int width, int height);
/// A device drawing into a window made by the SDL platform (`nativeWindow` is its SDL_Window).
std::unique_ptr<RenderDevice> CreateWindowDevice(void* nativeWindow);

/// Opens the default output at the mixer's rate, stereo float, 1024-frame buffers, and starts it. Null and
/// `error` set when there is no usable sound device.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(Mixer& mixer, std::string& error);

}  // namespace engine
