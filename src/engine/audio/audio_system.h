// AudioSystem: the mixer and its output device for the current World (one per process, kept in Statics). The
// App opens it at start and advances it once per frame; it closes with the World. Until opened, and in
// headless or muted runs, the output is the offline device: nothing is heard, and sound is rendered only when
// the frame clock (or a test) advances it, so runs are repeatable to the sample.
//
//   auto& audio = engine::AudioSystem::Get();
//   audio.Capture(true);                 // tests: keep what is rendered
//   std::vector<float> mix = audio.Pull(4800);   // 0.1 s of interleaved stereo at 48 kHz
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"

namespace engine {

struct AudioOptions {
  AudioDeviceOpener realDevice = nullptr;  // the sound card (a windowed, unmuted run); otherwise offline
  std::string outFile;                     // offline device: write the mix here as 32-bit float stereo WAV
};

class AudioSystem {
 public:
  static constexpr int kOutputRate = 48000;

  static AudioSystem& Get();
  AudioSystem();
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  Mixer& GetMixer() { return _mixer; }

  /// Chooses the device. A sound card that cannot be opened falls back to the offline device with a log line;
  /// an output file that cannot be written is an error.
  bool Open(const AudioOptions& options, std::string& error);
  /// Once per frame, before any hook: the offline device renders `seconds` of sound; then the mixer's state
  /// is picked up and the World's audio clock set.
  void Advance(double seconds);
  /// Offline device: renders `frames` frames now and returns them (interleaved stereo). Null effect
  /// otherwise.
  std::vector<float> Pull(int frames);
  /// Offline device: keep every frame rendered from now on, readable with Captured().
  void Capture(bool on);
  const std::vector<float>& Captured() const { return _captured; }
  bool UsesSoundCard() const { return _device != nullptr; }

  /// A sound refused because every voice is busy is reported once, however many follow it, until this is
  /// called (the game calls it as each stage begins): a flood of sounds costs one line, not thousands.
  void ForgetVoiceShortage() { _shortageSaid = false; }
  /// Whether this refusal is the one to report.
  bool FirstVoiceShortage() { return !std::exchange(_shortageSaid, true); }

 private:
  void Render(int frames, std::vector<float>* out);
  void SyncClock();
  void CloseOutFile();

  Mixer _mixer{kOutputRate};
  std::unique_ptr<AudioDevice> _device;  // null: offline
  double _pendingFrames = 0;             // offline: fractions of a frame carried to the next advance
  std::vector<float> _buffer;
  bool _capture = false;
  std::vector<float> _captured;
  std::ofstream _out;
  uint64_t _outValues = 0;
  bool _shortageSaid = false;
};

}  // namespace engine
