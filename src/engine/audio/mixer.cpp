#include "engine/audio/mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace engine {

Mixer::Mixer(int outputRate) : _rate(outputRate) {
  _freeVoices.reserve(kMaxVoices);
  for (int v = kMaxVoices - 1; v >= 0; --v) _freeVoices.push_back(v);
}

// --- Main thread -------------------------------------------------------------------------------------------

void Mixer::Sync(int64_t leadFrames) {
  if (_middle.load(std::memory_order_acquire) & kFresh)
    _front = _middle.exchange(_front, std::memory_order_acq_rel) & 3;
  const Report& r = _reports[static_cast<size_t>(_front)];
  _clock = std::max(_clock, r.frame + leadFrames);
  std::erase_if(_retired, [&](const auto& entry) { return entry.first <= r.commandsApplied; });
}

void Mixer::Send(const Command& c) {
  if (!_commands.Push(c)) {
    Log::Error("audio: the mixer's command queue is full; a sound command was dropped");
    return;
  }
  ++_commandsSent;
}

void Mixer::Retire(std::shared_ptr<const AudioClip> clip) {
  // The audio side may read the clip until it has applied the command just sent.
  if (clip) _retired.emplace_back(_commandsSent, std::move(clip));
}

void Mixer::SetHeard(bool heard) {
  if (std::exchange(_heard, heard) || !heard) return;
  for (const Control& c : _controls)
    if (c.clip) c.clip->MakeSamples();
  for (const auto& entry : _retired) entry.second->MakeSamples();
}

int Mixer::CreateVoice() {
  if (_freeVoices.empty()) return -1;
  int v = _freeVoices.back();
  _freeVoices.pop_back();
  Control& c = _controls[static_cast<size_t>(v)];
  uint32_t serial = c.serial;  // serials keep counting so that an old report never matches a new play
  c = Control{};
  c.used = true;
  c.serial = serial;
  return v;
}

void Mixer::DestroyVoice(int voice) {
  assert(voice >= 0 && voice < kMaxVoices && _controls[static_cast<size_t>(voice)].used &&
         "not a live voice");
  Control& c = _controls[static_cast<size_t>(voice)];
  Send({.op = Op::Release, .voice = static_cast<uint16_t>(voice), .frame = _clock});
  Retire(std::move(c.clip));
  c.used = c.started = c.paused = false;
  _freeVoices.push_back(voice);
}

void Mixer::Start(int voice, std::shared_ptr<const AudioClip> clip, int64_t startFrame, float volume,
                  float pitch, bool loop) {
  Control& c = _controls[static_cast<size_t>(voice)];
  assert(c.used && "Start on a voice that was not created");
  if (_heard && clip) clip->MakeSamples();  // before the audio side can read them
  pitch = std::max(pitch, 0.0f);
  ++c.serial;
  Send({.op = Op::Start,
        .loop = loop,
        .voice = static_cast<uint16_t>(voice),
        .serial = c.serial,
        .frame = _clock,
        .startFrame = std::max(startFrame, _clock),
        .volume = volume,
        .pitch = pitch,
        .clip = clip.get()});
  if (c.clip != clip) Retire(std::exchange(c.clip, std::move(clip)));
  c.started = true;
  c.paused = false;
  c.loop = loop;
  c.pitch = pitch;
  c.startFrame = std::max(startFrame, _clock);
}

void Mixer::Reschedule(int voice, int64_t startFrame) {
  Control& c = _controls[static_cast<size_t>(voice)];
  if (!c.started) return;
  int64_t from = c.paused ? c.pausedAt : _clock;
  if (from >= c.startFrame) return;  // already sounding
  c.startFrame = c.paused ? startFrame : std::max(startFrame, _clock);
  Send({.op = Op::Reschedule,
        .voice = static_cast<uint16_t>(voice),
        .frame = _clock,
        .startFrame = startFrame});
}

void Mixer::Stop(int voice) {
  Control& c = _controls[static_cast<size_t>(voice)];
  c.started = c.paused = false;
  Send({.op = Op::Stop, .voice = static_cast<uint16_t>(voice), .frame = _clock});
}

void Mixer::Pause(int voice) {
  Control& c = _controls[static_cast<size_t>(voice)];
  if (!IsPlaying(voice) || c.paused) return;
  c.paused = true;
  c.pausedAt = _clock;
  Send({.op = Op::Pause, .voice = static_cast<uint16_t>(voice), .frame = _clock});
}

void Mixer::UnPause(int voice) {
  Control& c = _controls[static_cast<size_t>(voice)];
  if (!c.paused) return;
  c.paused = false;
  if (c.pausedAt < c.startFrame) c.startFrame += _clock - c.pausedAt;
  Send({.op = Op::UnPause, .voice = static_cast<uint16_t>(voice), .frame = _clock});
}

void Mixer::SetGroup(int voice, AudioGroup group) {
  Send({.op = Op::Group,
        .group = static_cast<uint8_t>(group),
        .voice = static_cast<uint16_t>(voice),
        .frame = _clock});
}

void Mixer::SetGroupGain(AudioGroup group, float gain) {
  _groupGains[static_cast<size_t>(group)] = gain;
  Send({.op = Op::GroupGain, .group = static_cast<uint8_t>(group), .frame = _clock, .volume = gain});
}

void Mixer::SetVolume(int voice, float volume) {
  Send({.op = Op::Volume, .voice = static_cast<uint16_t>(voice), .frame = _clock, .volume = volume});
}

void Mixer::SetPitch(int voice, float pitch) {
  Control& c = _controls[static_cast<size_t>(voice)];
  pitch = std::max(pitch, 0.0f);
  c.pitch = pitch;
  Send({.op = Op::Pitch, .voice = static_cast<uint16_t>(voice), .frame = _clock, .pitch = pitch});
}

void Mixer::SetLoop(int voice, bool loop) {
  _controls[static_cast<size_t>(voice)].loop = loop;
  Send({.op = Op::Loop, .loop = loop, .voice = static_cast<uint16_t>(voice), .frame = _clock});
}

double Mixer::Step(const Control& c) const {
  return c.clip ? static_cast<double>(c.clip->Frequency()) / _rate * c.pitch : 0;
}

bool Mixer::IsPaused(int voice) const {
  const Control& c = _controls[static_cast<size_t>(voice)];
  return c.started && c.paused;
}

// The report is up to a buffer old (and a frame old offline), so positions are carried forward to the clock.
// Returns a position past the clip's end for a one-shot voice that has finished by now.
double Mixer::Position(int voice) const {
  const Control& c = _controls[static_cast<size_t>(voice)];
  if (!c.started || !c.clip) return 0;
  const Report& rep = _reports[static_cast<size_t>(_front)];
  const VoiceReport& r = rep.voices[static_cast<size_t>(voice)];
  const int64_t until = c.paused ? c.pausedAt : _clock;
  const double frames = c.clip->Samples();
  bool reported = r.serial == c.serial;
  if (reported && r.state == State::Ended) return frames;
  double pos = 0;
  if (reported && (r.state == State::Playing || r.state == State::Paused)) {
    pos = r.pos;
    if (r.state == State::Playing)
      pos += static_cast<double>(std::max<int64_t>(until - rep.frame, 0)) * Step(c);
  } else if (until > c.startFrame) {
    pos = static_cast<double>(until - c.startFrame) * Step(c);
  }
  if (pos >= frames) pos = c.loop ? std::fmod(pos, frames) : frames;
  return pos;
}

bool Mixer::IsPlaying(int voice) const {
  const Control& c = _controls[static_cast<size_t>(voice)];
  if (!c.started || !c.clip) return false;
  if (c.paused) return true;
  return c.loop || Position(voice) < c.clip->Samples();
}

// --- Audio thread ------------------------------------------------------------------------------------------

void Mixer::Render(float* out, int frames) {
  if (out) std::fill(out, out + static_cast<ptrdiff_t>(frames) * kChannels, 0.0f);
  int done = 0;
  while (const Command* c = _commands.Front()) {
    int64_t at = c->frame - _rendered;  // commands land at their frame inside this buffer
    if (at >= frames) break;
    if (at > done) {
      MixVoices(out, done, _rendered + done, static_cast<int>(at) - done);
      done = static_cast<int>(at);
    }
    Apply(*c, _rendered + done);
    _commands.Pop();
    ++_commandsApplied;
  }
  if (done < frames) MixVoices(out, done, _rendered + done, frames - done);
  _rendered += frames;

  Report& r = _reports[static_cast<size_t>(_back)];
  r.frame = _rendered;
  r.commandsApplied = _commandsApplied;
  for (size_t i = 0; i < kMaxVoices; ++i) r.voices[i] = {_voices[i].serial, _voices[i].state, _voices[i].pos};
  _back = _middle.exchange(_back | kFresh, std::memory_order_acq_rel) & 3;
}

void Mixer::Apply(const Command& c, int64_t frame) {
  Voice& v = _voices[c.voice];
  switch (c.op) {
    case Op::Start:
      v.state = State::Waiting;
      v.serial = c.serial;
      v.clip = c.clip;
      v.data = c.clip->MadeData();
      v.frames = c.clip->Samples();
      v.channels = c.clip->Channels();
      v.rateRatio = static_cast<double>(c.clip->Frequency()) / _rate;
      v.volume = c.volume;
      v.pitch = c.pitch;
      v.loop = c.loop;
      v.startFrame = std::max(c.startFrame, frame);  // a start that has passed sounds at once
      v.pos = 0;
      break;
    case Op::Reschedule:
      if (v.state == State::Waiting)
        v.startFrame = std::max(c.startFrame, frame);
      else if (v.state == State::PausedWaiting)
        v.startFrame = c.startFrame;
      break;
    case Op::Stop:
      v.state = State::Idle;
      v.pos = 0;
      break;
    case Op::Pause:
      if (v.state == State::Playing)
        v.state = State::Paused;
      else if (v.state == State::Waiting)
        v.state = State::PausedWaiting;
      v.pausedAt = frame;
      break;
    case Op::UnPause:
      if (v.state == State::Paused) {
        v.state = State::Playing;
      } else if (v.state == State::PausedWaiting) {
        v.state = State::Waiting;
        v.startFrame += frame - v.pausedAt;
      }
      break;
    case Op::Volume:
      v.volume = c.volume;
      break;
    case Op::Pitch:
      v.pitch = c.pitch;
      break;
    case Op::Loop:
      v.loop = c.loop;
      break;
    case Op::Release:
      v.state = State::Idle;
      v.clip = nullptr;
      v.data = nullptr;
      v.pos = 0;
      v.group = 0;
      break;
    case Op::Group:
      v.group = c.group < kGroups ? c.group : 0;
      break;
    case Op::GroupGain:
      if (c.group < kGroups) _mixGains[c.group] = c.volume;
      break;
  }
}

// `out` (null: not heard) is the whole buffer; this run starts `offset` frames into it.
void Mixer::MixVoices(float* out, int offset, int64_t from, int count) {
  float* at = out ? out + static_cast<ptrdiff_t>(offset) * kChannels : nullptr;
  for (Voice& v : _voices) {
    int first = 0;
    if (v.state == State::Waiting) {
      if (v.startFrame >= from + count) continue;
      v.state = State::Playing;
      first = static_cast<int>(std::max<int64_t>(v.startFrame - from, 0));
    } else if (v.state != State::Playing) {
      continue;
    }
    if (at && !v.data) v.data = v.clip->MadeData();  // made since the start, when the mix became heard
    if (at && v.data)
      MixVoice(v, at, first, count, _mixGains[v.group]);
    else
      SkipVoice(v, first, count);
  }
}

// Positions within this much of a clip's end count as the end. Rounding in pos + k × step would otherwise
// leave a clip that should end exactly on an output frame one frame long, and a join would overlap by a
// frame.
constexpr double kEndSnap = 1e-7;

void Mixer::MixVoice(Voice& v, float* out, int first, int count, float groupGain) {
  const double step = v.rateRatio * v.pitch;
  const double len = v.frames;
  if (step <= 0) return;  // pitch 0 holds the sound still
  const float gain = v.volume * groupGain;
  if (gain == 0) return SkipVoice(v, first, count);  // silent, but the timeline still moves
  const float* d = v.data;
  const int ch = v.channels;
  const int right = ch > 1 ? 1 : 0;  // mono feeds both sides; channels past the second are not heard
  double base = v.pos;  // positions are base + k × step, so rounding does not pile up over a long clip
  int k = 0;
  double pos = base;
  for (int i = first; i < count; ++i) {
    int i0 = static_cast<int>(pos);
    float t = static_cast<float>(pos - i0);
    // The last frame of a one-shot clip is held, not faded to zero, so a clip that another one follows ends
    // on its own last value and the join stays smooth.
    int i1 = i0 + 1 < v.frames ? i0 + 1 : (v.loop ? 0 : i0);
    const float* a = d + static_cast<ptrdiff_t>(i0) * ch;
    const float* b = d + static_cast<ptrdiff_t>(i1) * ch;
    out[2 * i] += (a[0] + (b[0] - a[0]) * t) * gain;
    out[2 * i + 1] += (a[right] + (b[right] - a[right]) * t) * gain;
    pos = base + static_cast<double>(++k) * step;
    if (pos >= len - kEndSnap) {
      if (!v.loop) {
        v.state = State::Ended;
        pos = 0;
        break;
      }
      pos = pos - len < len ? std::max(pos - len, 0.0) : std::fmod(pos, len);
      base = pos;
      k = 0;
    }
  }
  v.pos = pos;
}

void Mixer::SkipVoice(Voice& v, int first, int count) {
  const double step = v.rateRatio * v.pitch;
  const double len = v.frames;
  if (step <= 0 || count <= first) return;
  if (len <= 0) {  // nothing to play: the mixing loop would end it at its first frame
    if (!v.loop) v.state = State::Ended;
    v.pos = 0;
    return;
  }
  const double end = len - kEndSnap;
  double base = v.pos;
  int64_t left = count - first;
  while (left > 0) {
    // The first k in 1..left at which base + k × step reaches the end, as the loop would find it: the
    // estimate is corrected by the same comparison the loop makes, so rounding cannot move it.
    const double need = (end - base) / step;
    int64_t k = need <= 1                          ? 1
                : need > static_cast<double>(left) ? left + 1
                                                   : static_cast<int64_t>(std::ceil(need));
    while (k > 1 && base + static_cast<double>(k - 1) * step >= end) --k;
    while (k <= left && base + static_cast<double>(k) * step < end) ++k;
    if (k > left) {
      v.pos = base + static_cast<double>(left) * step;
      return;
    }
    double pos = base + static_cast<double>(k) * step;
    if (!v.loop) {
      v.state = State::Ended;
      v.pos = 0;
      return;
    }
    base = pos - len < len ? std::max(pos - len, 0.0) : std::fmod(pos, len);
    left -= k;
  }
  v.pos = base;
}

}  // namespace engine
