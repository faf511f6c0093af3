// AudioDevice: where the mixer's output goes, behind one question (how far ahead a command lands). The SDL
// device pulls buffers on its own thread at the sound card's pace; the offline device renders on the main
// thread when it is advanced (headless and muted runs advance it with the frame clock, tests pull frames from
// it directly).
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

/// Opens a sound card for the mixer; null and `error` set when there is none. The platform supplies it.
using AudioDeviceOpener = std::unique_ptr<AudioDevice> (*)(Mixer& mixer, std::string& error);

}  // namespace engine
