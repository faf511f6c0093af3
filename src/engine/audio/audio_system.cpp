#include "engine/audio/audio_system.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"

namespace engine {

namespace {

void PutU32(std::ostream& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::ostream& out, uint16_t v) {
  out.put(static_cast<char>(v & 0xFF));
  out.put(static_cast<char>(v >> 8));
}

// The sizes are written when the file closes; until then they say 0.
void WriteFloatWavHeader(std::ostream& out, uint32_t dataBytes, int rate) {
  // A float file carries the 18-byte format chunk and a "fact" chunk, as readers of non-PCM WAV expect.
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 26 for the format chunk, 12 for "fact"
  // and 8 for the data header make 50.
  PutU32(out, 50 + dataBytes);
  out.write("WAVEfmt ", 8);
  PutU32(out, 18);
  PutU16(out, 3);  // IEEE float
  PutU16(out, Mixer::kChannels);
  PutU32(out, static_cast<uint32_t>(rate));
  PutU32(out, static_cast<uint32_t>(rate * Mixer::kChannels * 4));
  PutU16(out, Mixer::kChannels * 4);
  PutU16(out, 32);
  PutU16(out, 0);  // no extension
  out.write("fact", 4);
  PutU32(out, 4);
  PutU32(out, dataBytes / (Mixer::kChannels * 4));
  out.write("data", 4);
  PutU32(out, dataBytes);
}

}  // namespace

AudioSystem& AudioSystem::Get() { return Statics<AudioSystem>(); }

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() {
  _device.reset();  // the callback stops before the mixer goes
  CloseOutFile();
}

bool AudioSystem::Open(const AudioOptions& options, std::string& error) {
  _device.reset();
  CloseOutFile();
  if (!options.outFile.empty()) {
    _out.open(options.outFile, std::ios::binary | std::ios::trunc);
    if (!_out) {
      error = "--audio-out: cannot write " + options.outFile;
      return false;
    }
    WriteFloatWavHeader(_out, 0, kOutputRate);
  }
  // Before the device's thread starts reading; a run with no sound card and no file makes no music samples.
  _mixer.SetHeard(options.realDevice || _out.is_open());
  if (options.realDevice) {
    std::string why;
    _device = options.realDevice(_mixer, why);
    if (!_device) Log::Info(why + "; playing silently");
    if (!_device && !_out.is_open()) _mixer.SetHeard(false);
  }
  return true;
}

void AudioSystem::CloseOutFile() {
  if (!_out.is_open()) return;
  _out.seekp(0);
  // _outValues counts single floats, not frames: 4800 stereo frames are 9600 values, or 38400
  // bytes. The header's length is fixed, so rewriting it leaves the samples untouched.
  WriteFloatWavHeader(_out, static_cast<uint32_t>(_outValues * sizeof(float)), kOutputRate);
  _out.close();
  _outValues = 0;
}

void AudioSystem::Advance(double seconds) {
  if (!_device) {
    // At 48 kHz, 0.0101 s is 484.8 frames: 484 are rendered and 0.8 is carried, so a second such
    // step renders 485. Dropping the fraction would let audio fall behind frame time.
    _pendingFrames += seconds * kOutputRate;
    double whole = std::floor(_pendingFrames);
    _pendingFrames -= whole;
    if (whole > 0) Render(static_cast<int>(whole), nullptr);
  }
  SyncClock();
}

std::vector<float> AudioSystem::Pull(int frames) {
  std::vector<float> out;
  if (_device || frames <= 0) return out;
  Render(frames, &out);
  SyncClock();
  return out;
}

void AudioSystem::Capture(bool on) {
  _capture = on;
  // Only switching off empties the buffer; repeated calls with true keep adding to it.
  if (!on) _captured.clear();
}

void AudioSystem::Render(int frames, std::vector<float>* out) {
  if (!out && !_capture && !_out.is_open()) {
    _mixer.Render(nullptr, frames);  // nobody hears it: the clock and the voices move on, nothing is mixed
    return;
  }
  _mixer.SetHeard();
  _buffer.resize(static_cast<size_t>(frames) * Mixer::kChannels);
  _mixer.Render(_buffer.data(), frames);
  if (out) out->insert(out->end(), _buffer.begin(), _buffer.end());
  if (_capture) _captured.insert(_captured.end(), _buffer.begin(), _buffer.end());
  if (_out.is_open()) {
    _out.write(reinterpret_cast<const char*>(_buffer.data()),
               static_cast<std::streamsize>(_buffer.size() * sizeof(float)));
    _outValues += _buffer.size();
  }
}

void AudioSystem::SyncClock() {
  // Offline the lead is 0, so the next command lands on the first frame not yet rendered.
  _mixer.Sync(_device ? _device->LeadFrames() : 0);
  if (World::HasCurrent())
    World::Current().Clock().audioTime = static_cast<double>(_mixer.ClockFrame()) / kOutputRate;
}

}  // namespace engine
