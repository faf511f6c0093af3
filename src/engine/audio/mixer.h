// Mixer: renders every playing voice into 48 kHz stereo float buffers. It is split between two threads:
//
//   main thread:  CreateVoice / Start / Stop / Pause / ... send commands, stamped with the audio clock;
//                 Sync() once per frame picks up what the audio side has published; IsPlaying / Position read
//                 it.
//   audio thread: Render() applies the commands due within its buffer at their exact frame, mixes, and
//                 publishes voice states through a triple buffer. It never locks, allocates or frees.
//
// Time is counted in output frames. A voice started at frame N sounds from frame N exactly, so a voice
// scheduled at the frame where another ends joins it with no gap and no overlap. Pitch and clip rates other
// than the output rate move a fractional read position (linear interpolation).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/spsc_queue.h"

namespace engine {

class AudioClip;

/// The groups a voice can be mixed in: each group's gain scales all of its voices, so the player's music and
/// effects levels apply without touching any source's own volume.
enum class AudioGroup : uint8_t { None, Music, Effects };

class Mixer {
 public:
  static constexpr int kMaxVoices = 256;
  static constexpr int kGroups = 3;
  static constexpr int kChannels = 2;  // output is interleaved stereo

  explicit Mixer(int outputRate = 48000);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int OutputRate() const { return _rate; }

  // --- Main thread
  // -------------------------------------------------------------------------------------------
  /// The audio clock in output frames: the frame at which a command sent now takes effect.
  int64_t ClockFrame() const { return _clock; }
  /// Picks up the audio side's latest state. `leadFrames`: how far past the rendered frames commands land
  /// (0 for a device that renders on the main thread, one buffer for a callback device).
  void Sync(int64_t leadFrames);

  /// A free voice, or -1 when all kMaxVoices are in use.
  int CreateVoice();
  void DestroyVoice(int voice);

  /// Plays `clip` from its start at output frame `startFrame` (at once when that has passed).
  void Start(int voice, std::shared_ptr<const AudioClip> clip, int64_t startFrame, float volume, float pitch,
             bool loop);
  /// Moves the start of a voice that is still waiting; a voice already sounding is not affected.
  void Reschedule(int voice, int64_t startFrame);
  void Stop(int voice);
  /// A paused voice keeps its place; a waiting voice's start moves later by the time it spent paused.
  void Pause(int voice);
  void UnPause(int voice);
  void SetVolume(int voice, float volume);
  void SetPitch(int voice, float pitch);
  void SetLoop(int voice, bool loop);
  /// The group a voice is mixed in, from now on (AudioGroup::None until set).
  void SetGroup(int voice, AudioGroup group);
  /// The gain of every voice of `group` (1 by default), from now on.
  void SetGroupGain(AudioGroup group, float gain);
  float GroupGain(AudioGroup group) const { return _groupGains[static_cast<size_t>(group)]; }

  /// Whether the mix is heard from now on. While it is, clips whose values are made on first need
  /// (AudioClip::CreateDeferred) get them at once if a voice holds them, and at each Start; while it is not,
  /// such a clip only moves on in time. Set it before the mix is rendered into a buffer, and before an audio
  /// thread starts rendering.
  void SetHeard(bool heard = true);

  /// Started and not yet at its end (waiting for its start and paused both count).
  bool IsPlaying(int voice) const;
  bool IsPaused(int voice) const;
  /// The read position in clip frames (fractional) at ClockFrame(); 0 before the start and after a stop.
  double Position(int voice) const;

  // --- Audio thread
  // ------------------------------------------------------------------------------------------
  /// Overwrites `frames` interleaved stereo frames of `out` with the mix of all voices. With `out` null
  /// nobody hears the mix: commands and voices advance exactly as they would, and nothing is mixed.
  void Render(float* out, int frames);

 private:
  enum class State : uint8_t { Idle, Waiting, Playing, Paused, PausedWaiting, Ended };
  enum class Op : uint8_t {
    Start,
    Reschedule,
    Stop,
    Pause,
    UnPause,
    Volume,
    Pitch,
    Loop,
    Release,
    Group,
    GroupGain
  };

  struct Command {
    Op op = Op::Stop;
    bool loop = false;
    uint8_t group = 0;
    uint16_t voice = 0;
    uint32_t serial = 0;
    int64_t frame = 0;       // when the command takes effect (the main clock when sent)
    int64_t startFrame = 0;  // Start, Reschedule
    float volume = 1, pitch = 1;
    const AudioClip* clip = nullptr;
  };
  struct Voice {  // audio-thread side
    State state = State::Idle;
    bool loop = false;
    uint8_t group = 0;
    uint32_t serial = 0;
    const AudioClip* clip = nullptr;
    const float* data = nullptr;  // null while the clip's values are not made
    int frames = 0, channels = 1;
    double rateRatio = 1;  // clip frames per output frame at pitch 1
    float volume = 1, pitch = 1;
    int64_t startFrame = 0, pausedAt = 0;
    double pos = 0;
  };
  struct VoiceReport {
    uint32_t serial = 0;
    State state = State::Idle;
    double pos = 0;
  };
  struct Report {
    int64_t frame = 0;             // output frames rendered so far
    uint64_t commandsApplied = 0;  // for freeing clips the audio side no longer reads
    std::array<VoiceReport, kMaxVoices> voices{};
  };
  struct Control {  // main-thread side of a voice
    bool used = false;
    bool started = false;  // between Start and Stop (or the end)
    bool paused = false;
    bool loop = false;
    uint32_t serial = 0;
    float pitch = 1;
    int64_t startFrame = 0, pausedAt = 0;
    std::shared_ptr<const AudioClip> clip;
  };

  void Send(const Command& c);
  void Retire(std::shared_ptr<const AudioClip> clip);
  double Step(const Control& c) const;
  void Apply(const Command& c, int64_t frame);
  void MixVoices(float* out, int offset, int64_t from, int count);
  static void MixVoice(Voice& v, float* out, int first, int count, float groupGain);
  /// Moves a voice on by the output frames `first`..`count` without mixing it, to the position and state
  /// the mixing loop would leave (the same sums, the same wraps at the clip's end).
  static void SkipVoice(Voice& v, int first, int count);

  const int _rate;

  // Main thread.
  bool _heard = false;
  int64_t _clock = 0;
  uint64_t _commandsSent = 0;
  std::array<Control, kMaxVoices> _controls{};
  std::vector<int> _freeVoices;
  std::array<float, kGroups> _groupGains{1, 1, 1};
  std::vector<std::pair<uint64_t, std::shared_ptr<const AudioClip>>> _retired;  // freed once applied
  int _front = 0;  // the report the main thread reads

  // Audio thread.
  std::array<Voice, kMaxVoices> _voices{};
  int64_t _rendered = 0;
  std::array<float, kGroups> _mixGains{1, 1, 1};
  uint64_t _commandsApplied = 0;
  int _back = 1;

  // Shared.
  SpscQueue<Command, 4096> _commands;
  std::array<Report, 3> _reports{};
  std::atomic<int> _middle{2};  // index of the spare report; kFresh set when the audio side published it
  static constexpr int kFresh = 4;
};

}  // namespace engine
