// AudioDevice: where the mixer's output goes, behind two verbs. The SDL device pulls buffers on its own thread
// at the sound card's pace; the offline device renders on the main thread when it is advanced (headless and
// muted runs advance it with the frame clock, tests pull frames from it directly).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Mixer;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  /// How far past the rendered frames a command sent now lands (one buffer for a callback device).
  virtual int64_t LeadFrames() const = 0;
};

/// Opens the default output at the mixer's rate, stereo float, 1024-frame buffers, and starts it. Null and
/// `error` set when there is no usable sound device.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(Mixer& mixer, std::string& error);

}  // namespace engine
