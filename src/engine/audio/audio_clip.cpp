/*
 * Makes clips from given sizes, from a deferred maker or from WAV bytes, and writes samples out as
 * WAV. LoadAsset reads the bytes through Resources and passes them to FromWav, which checks the
 * format, allocates with Create and decodes into the clip's buffer. While _make is set, _data is
 * empty; MakeSamples fills it once, so GetData and SetData call that before touching _data.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <utility>

#include "engine/assets/resources.h"

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kHighestRate = 384000;  // beyond any real recording; larger values are damage
constexpr uint16_t kMostChannels = 8;

// Each byte passes through uint8_t first, since a signed char of 0x80 or more would sign-extend
// into the higher bits. Bytes 44 AC 00 00 give 0xAC44, or 44100. The caller ensures four bytes
// exist.
uint32_t ReadU32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t ReadU16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
  if (lengthSamples <= 0 || channels <= 0 || frequency <= 0) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->_name = std::move(name);
  clip->_frames = lengthSamples;
  clip->_channels = channels;
  clip->_frequency = frequency;
  clip->_data.assign(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.0f);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::CreateDeferred(std::string name, int lengthSamples, int channels,
                                                     int frequency,
                                                     std::function<void(std::span<float>)> make) {
  // An empty `make` is refused too: an unset _make means the samples exist, so the clip would
  // claim values while _data is empty.
  if (lengthSamples <= 0 || channels <= 0 || frequency <= 0 || !make) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->_name = std::move(name);
  clip->_frames = lengthSamples;
  clip->_channels = channels;
  clip->_frequency = frequency;
  clip->_make = std::move(make);
  return clip;
}

void AudioClip::MakeSamples() const {
  if (!_make) return;
  _data.assign(static_cast<size_t>(_frames) * static_cast<size_t>(_channels), 0.0f);
  // _make is cleared before the call, so the maker runs once, and asking for this clip's data from
  // inside it does not recurse.
  std::exchange(_make, nullptr)(_data);
}

std::shared_ptr<AudioClip> AudioClip::LoadAsset(const std::string& path, std::string& error) {
  std::string bytes;
  if (!Resources::ReadText(path, ".wav", bytes, error)) return nullptr;
  std::string why;
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name; "Audio/click" gives
  // "click".
  auto clip = FromWav(path.substr(path.find_last_of('/') + 1), bytes, why);
  if (!clip) {
    error = Resources::FileName(path, ".wav") + ": " + why;
    return nullptr;
  }
  clip->_path = path;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::string_view b, std::string& error) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  std::string_view data;
  bool haveFormat = false, haveData = false;
  // Unknown chunks are skipped. The condition keeps the 8-byte chunk header inside the file, so
  // `body` never exceeds b.size() and the subtraction below cannot wrap.
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string_view id = b.substr(at, 4);
    size_t size = ReadU32(b, at + 4);
    size_t body = at + 8;
    if (size > b.size() - body) size = b.size() - body;  // a truncated last chunk: read what is there
    if (id == "fmt " && size >= 16) {
      format = ReadU16(b, body);
      channels = ReadU16(b, body + 2);
      rate = ReadU32(b, body + 4);
      bits = ReadU16(b, body + 14);
      // The extensible form keeps the real format code in the two bytes at offset 24, hence at
      // least 26 bytes.
      if (format == kFormatExtensible && size >= 26) format = ReadU16(b, body + 24);
      haveFormat = true;
    } else if (id == "data") {
      data = b.substr(body, size);
      haveData = true;
    }
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  if (!haveFormat || !haveData) {
    error = haveFormat ? "no \"data\" chunk" : "no \"fmt \" chunk";
    return nullptr;
  }
  bool pcm16 = format == kFormatPcm && bits == 16;
  bool float32 = format == kFormatFloat && bits == 32;
  if (!pcm16 && !float32) {
    error = "unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits) +
            " bits (use 16-bit PCM or 32-bit float)";
    return nullptr;
  }
  if (channels == 0 || channels > kMostChannels) {
    error = "expected 1 to " + std::to_string(kMostChannels) + " channels, got " + std::to_string(channels);
    return nullptr;
  }
  if (rate == 0 || rate > kHighestRate) {
    error = "expected a sample rate from 1 to " + std::to_string(kHighestRate) + " Hz, got " +
            std::to_string(rate);
    return nullptr;
  }
  // The checks above leave 16 or 32 bits and 1 to 8 channels, so this is never zero. An incomplete
  // last frame is dropped: at 4 bytes per 16-bit stereo frame, 4003 bytes give 1000 frames.
  size_t bytesPerFrame = static_cast<size_t>(channels) * (bits / 8);
  size_t frames = data.size() / bytesPerFrame;
  if (frames == 0) {
    error = "no samples";
    return nullptr;
  }
  if (frames > static_cast<size_t>(std::numeric_limits<int>::max())) {
    error = "too many samples";
    return nullptr;
  }
  auto clip = Create(std::move(name), static_cast<int>(frames), channels, static_cast<int>(rate));
  if (!clip) {
    error = "no samples";
    return nullptr;
  }
  float* out = clip->_data.data();
  size_t values = frames * channels;
  if (pcm16) {
    // The cast to int16_t restores the sign: -32768 becomes -1.0, 16384 becomes 0.5 and 32767
    // lands just below 1.
    for (size_t i = 0; i < values; ++i)
      out[i] = static_cast<float>(static_cast<int16_t>(ReadU16(data, 2 * i))) / 32768.0f;
  } else {
    std::memcpy(out, data.data(), values * sizeof(float));  // WAV is little-endian, as are our targets
    // NaN or infinity in one sample would poison every mix it joins; such a sample is silence.
    for (size_t i = 0; i < values; ++i)
      if (!std::isfinite(out[i])) out[i] = 0;
  }
  return clip;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
  // Checked before MakeSamples, so a bad offset does not make a deferred clip's samples, and
  // `from` stays inside _data.
  if (offsetSamples < 0 || offsetSamples >= _frames) return false;
  MakeSamples();
  size_t from = static_cast<size_t>(offsetSamples) * static_cast<size_t>(_channels);
  // Offsets count frames, sizes count values. Reading 50 values at frame 990 of a 1000-frame
  // stereo clip starts at value 1980, copies 20 and zeroes 30.
  size_t n = std::min(data.size(), _data.size() - from);
  std::copy_n(_data.begin() + static_cast<std::ptrdiff_t>(from), n, data.begin());
  std::fill(data.begin() + static_cast<std::ptrdiff_t>(n), data.end(), 0.0f);
  return true;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
  if (offsetSamples < 0 || offsetSamples >= _frames) return false;
  MakeSamples();  // what is written now must not be overwritten by the deferred values later
  size_t from = static_cast<size_t>(offsetSamples) * static_cast<size_t>(_channels);
  size_t n = std::min(data.size(), _data.size() - from);
  std::copy_n(data.begin(), n, _data.begin() + static_cast<std::ptrdiff_t>(from));
  return true;
}

bool WriteWav(const std::string& file, std::span<const float> samples, int channels, int frequency,
              bool asFloat, std::string& error) {
  const uint16_t bits = asFloat ? 32 : 16;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * (bits / 8));
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data header make 36. For 400 data bytes it is 436.
  PutU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, asFloat ? kFormatFloat : kFormatPcm);
  PutU16(out, static_cast<uint16_t>(channels));
  PutU32(out, static_cast<uint32_t>(frequency));
  PutU32(out, static_cast<uint32_t>(frequency * channels * (bits / 8)));
  PutU16(out, static_cast<uint16_t>(channels * (bits / 8)));
  PutU16(out, bits);
  out += "data";
  PutU32(out, dataBytes);
  if (asFloat) {
    out.append(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float));
  } else {
    for (float s : samples) {
      // Clamping keeps the result within int16_t. FromWav divides by 32768, so 1.0 reads back as
      // about 0.99997.
      float v = std::round(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
      PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
  }
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  if (!f || !f.write(out.data(), static_cast<std::streamsize>(out.size()))) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace engine
