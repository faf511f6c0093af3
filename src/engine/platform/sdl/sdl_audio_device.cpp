// The SDL output. The callback only renders: the mixer takes no locks and allocates nothing there.
#include <SDL2/SDL.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/platform/sdl/sdl_devices.h"

namespace engine {

namespace {

constexpr Uint16 kBufferFrames = 1024;  // about 21 ms at 48 kHz

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice(SDL_AudioDeviceID id, int bufferFrames) : _id(id), _bufferFrames(bufferFrames) {}
  ~SdlAudioDevice() override {
    SDL_CloseAudioDevice(_id);  // waits for a running callback to return
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  int64_t LeadFrames() const override { return _bufferFrames; }

  static void Callback(void* user, Uint8* stream, int len) {
    // Always the callback's own length: SDL may ask for a different size than the one it was opened with.
    static_cast<Mixer*>(user)->Render(reinterpret_cast<float*>(stream),
                                      len / static_cast<int>(sizeof(float) * Mixer::kChannels));
  }

 private:
  SDL_AudioDeviceID _id;
  int _bufferFrames;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(Mixer& mixer, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = mixer.OutputRate();
  want.format = AUDIO_F32SYS;
  want.channels = Mixer::kChannels;
  want.samples = kBufferFrames;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to whatever the hardware wants, so the mixer always sees its own format.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    error = std::string("no audio device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto device = std::make_unique<SdlAudioDevice>(id, have.samples);
  SDL_PauseAudioDevice(id, 0);  // devices open paused
  return device;
}

}  // namespace engine
