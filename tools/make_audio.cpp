// make_audio: synthesises the game's sounds and writes them to assets/Audio/ (run from the source tree):
//   build/tools/make_audio assets/Audio
// - click.wav: a short wooden tick for buttons.
// - jump.wav, apple.wav, goal.wav: the launch's springy boing, an apple's bright crunch, the goal's little
// fanfare.
// - land.wav, bounce.wav: a soft thud on the ground, a woody tock off a wall or ceiling.
// - fail.wav: three falling notes when the life runs out; popup.wav: a soft rising pop as a menu opens.
// - return.wav: a soft whoosh and a pop, as a rabbit that left the stage is put back where it stood.
// - theme_master.wav: a cheerful 120 bpm tune in C major for the title and every stage. The master holds each
//   section once: a one-bar intro, the main tune (C G Am F, mallet over a bouncy bass and a full groove), a
//   gentler second tune (F G Em Am, a flute over pads and a walking bass), a two-bar breakdown (Dm G, bells
//   and a half-time beat) and a two-bar turnaround (F G) whose drum fill leads back to the top.
//   ThemeIntro.json and ThemeLoop.json, written beside it, cut the intro and join the sections into a loop of
//   48 s (main, second, main, breakdown, second, main, turnaround).
// - spring.wav: a taut metal coil let go; gate.wav: a key's two-note chime and the gate's wooden rumble.
// - theme_forest.wav, theme_snow.wav: the second and third worlds' themes, each one bar of intro then a
//   four-bar loop: a wooden flute over a walking bass in A minor at 120 bpm for the forest, and bells over a
//   soft pad in D major at 96 bpm for the snowy mountains.
// Effects peak at 0.45-0.5 and the music plays at 0.55 of its 0.8 peak, so an effect over the music never
// clips. 24 kHz mono: half the mixer's 48 kHz, so every note and section boundary falls on a whole output
// frame. Every note ends by its section's end, so the intro-to-loop join and the loop's own wrap never click.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace {

constexpr int kRate = 24000;
constexpr double kPi = 3.14159265358979323846;
constexpr double kBeat = 60.0 / 120;   // seconds
constexpr double kEighth = kBeat / 2;  // 6000 samples: every note starts on a whole sample
constexpr double kBar = 4 * kBeat;     // 2 s

double MidiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A small deterministic noise source (the same file on every run).
struct Noise {
  uint32_t state = 12345;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1 << 23) - 1.0;
  }
};

class Track {
 public:
  explicit Track(double seconds) : _buffer(static_cast<size_t>(seconds * kRate), 0.0) {}

  /// Adds `voice(t)` (t seconds since the note's start) from `start` until `end`, where a 15 ms fade brings
  /// it to silence; nothing spills past `end`.
  template <class Voice>
  void Add(double start, double end, Voice voice) {
    const double fade = 0.015;
    size_t from = static_cast<size_t>(std::llround(start * kRate));
    size_t to = std::min(_buffer.size(), static_cast<size_t>(std::llround(end * kRate)));
    for (size_t i = from; i < to; ++i) {
      double t = static_cast<double>(i - from) / kRate;
      double left = end - static_cast<double>(i) / kRate;
      double gain = left < fade ? left / fade : 1.0;
      _buffer[i] += voice(t) * gain;
    }
  }
  std::vector<double>& Samples() { return _buffer; }

 private:
  std::vector<double> _buffer;
};

double Attack(double t, double seconds) { return t < seconds ? t / seconds : 1.0; }

// A soft mallet: a sine with a little second and third partial, a quick attack and a ringing decay.
auto Mallet(int note, double length) {
  double f = MidiToHz(note);
  return [f, length](double t) {
    double env = Attack(t, 0.004) * std::exp(-t / 0.45);
    if (t > length) env *= std::exp(-(t - length) / 0.06);  // damped when the note ends
    double s = std::sin(2 * kPi * f * t) + 0.22 * std::sin(4 * kPi * f * t) * std::exp(-t / 0.12) +
               0.08 * std::sin(6 * kPi * f * t) * std::exp(-t / 0.05);
    return 0.30 * env * s;
  };
}

// A round plucked bass: a triangle-like tone (odd partials) with a slow decay.
auto Bass(int note, double length) {
  double f = MidiToHz(note);
  return [f, length](double t) {
    double env = Attack(t, 0.006) * std::exp(-t / 0.5);
    if (t > length) env *= std::exp(-(t - length) / 0.04);
    double s = std::sin(2 * kPi * f * t) - std::sin(6 * kPi * f * t) / 9 + std::sin(10 * kPi * f * t) / 25;
    return 0.32 * env * s;
  };
}

// One string of an off-beat ukulele-like strum: bright and short.
auto Pluck(int note) {
  double f = MidiToHz(note);
  return [f](double t) {
    double env = Attack(t, 0.002) * std::exp(-t / 0.11);
    return 0.07 * env * (std::sin(2 * kPi * f * t) + 0.35 * std::sin(4 * kPi * f * t));
  };
}

auto Kick() {
  return [](double t) {
    double phase = 2 * kPi * (45 * t + (120 - 45) * 0.03 * (1 - std::exp(-t / 0.03)));
    return 0.45 * Attack(t, 0.002) * std::exp(-t / 0.13) * std::sin(phase);
  };
}

// A soft flute: a sine with a slow attack, a late vibrato and a breath of third partial.
auto Flute(int note, double length) {
  double f = MidiToHz(note);
  return [f, length](double t) {
    double env = Attack(t, 0.06) * (t > length ? std::exp(-(t - length) / 0.08) : 1.0) *
                 (0.85 + 0.15 * std::exp(-t / 0.3));
    double vibrato = 1 + 0.004 * std::sin(2 * kPi * 5.2 * t) * std::min(1.0, t / 0.4);
    double phase = 2 * kPi * f * vibrato * t;
    return 0.22 * env * (std::sin(phase) + 0.12 * std::sin(3 * phase) + 0.05 * std::sin(2 * phase));
  };
}

// A warm pad: two slightly detuned sines and an octave, swelling in and out over the chord's length.
auto Pad(int note, double length) {
  double f = MidiToHz(note);
  return [f, length](double t) {
    double env = Attack(t, 0.35) * (t > length ? std::exp(-(t - length) / 0.25) : 1.0);
    double s =
        std::sin(2 * kPi * f * t) + std::sin(2 * kPi * f * 1.004 * t) + 0.3 * std::sin(4 * kPi * f * t);
    return 0.035 * env * s;
  };
}

// A music-box bell: bright, short and ringing.
auto Bell(int note) {
  double f = MidiToHz(note);
  return [f](double t) {
    double env = Attack(t, 0.002) * std::exp(-t / 0.35);
    return 0.12 * env *
           (std::sin(2 * kPi * f * t) + 0.4 * std::sin(2 * kPi * 2.76 * f * t) * std::exp(-t / 0.08));
  };
}

// Noise through a one-pole high-pass: a clap (longer, lower) or a shaker (short, airy).
auto NoiseHit(double level, double decay, double highPass, uint32_t seed) {
  auto noise = std::make_shared<Noise>();
  noise->state = seed;
  auto last = std::make_shared<std::pair<double, double>>(0.0, 0.0);
  return [=](double t) {
    double x = noise->Next();
    double y = highPass * (last->second + x - last->first);
    *last = {x, y};
    return level * Attack(t, 0.001) * std::exp(-t / decay) * y;
  };
}

struct Note {
  int midi;
  int start;   // eighths from the bar's start
  int length;  // eighths
};

enum class Lead { Mallet, Flute, None };
enum class Groove { Intro, Full, Gentle, Half, Fill };
enum class BassLine { Held, Bouncy, Walking, Long };

struct Bar {
  int root;      // bass note
  int chord[3];  // strum and pad notes
  std::vector<Note> melody;
};

struct Section {
  const char* name;
  Lead lead;
  Groove groove;
  BassLine bass;
  bool strum, pad, bells, counter;
  std::vector<Bar> bars;
};

// Every note is cut, with a short fade, by the end of its own section, so any section may follow any other
// (the loop joins them in another order than the master holds them) without a click or a tail out of place.
class ThemeWriter {
 public:
  explicit ThemeWriter(Track& track) : _track(track) {}

  void Render(const Section& section, double start) {
    const double end = start + static_cast<double>(section.bars.size()) * kBar;
    for (size_t b = 0; b < section.bars.size(); ++b)
      RenderBar(section, section.bars[b], start + static_cast<double>(b) * kBar, end,
                b + 1 == section.bars.size());
  }

 private:
  template <class Voice>
  void Add(double at, double ring, double end, Voice voice) {
    _track.Add(at, std::min(end, at + ring), voice);
  }

  void RenderBar(const Section& s, const Bar& bar, double barStart, double end, bool last) {
    auto at = [&](double eighth) { return barStart + eighth * kEighth; };
    for (const Note& n : bar.melody) {
      const double length = n.length * kEighth;
      if (s.lead == Lead::Mallet) Add(at(n.start), length + 1.5, end, Mallet(n.midi, length));
      if (s.lead == Lead::Flute) Add(at(n.start), length + 0.5, end, Flute(n.midi, length - 0.03));
      // A plucked third below the tune, on the beats only, in the sections that want a second voice.
      if (s.counter && n.start % 2 == 0)
        Add(at(n.start), 0.6, end, Pluck(n.midi - (n.midi % 12 == 0 ? 3 : 4)));
    }
    RenderBass(s.bass, bar.root, at, end);
    if (s.strum)
      for (int e = 1; e < 8; e += 2)
        for (int k = 0; k < 3; ++k) Add(at(e) + 0.009 * k, 0.6, end, Pluck(bar.chord[k]));
    if (s.pad)
      for (int k = 0; k < 3; ++k) Add(at(0), kBar + 0.8, end, Pad(bar.chord[k] + 12, kBar - 0.1));
    if (s.bells) {
      const int up[] = {bar.chord[0] + 24, bar.chord[1] + 24, bar.chord[2] + 24, bar.chord[1] + 24};
      for (int e = 0; e < 8; ++e) Add(at(e), 1.2, end, Bell(up[e % 4]));
    }
    RenderDrums(s.groove, at, end, last);
  }

  template <class At>
  void RenderBass(BassLine line, int root, At at, double end) {
    auto note = [&](int midi, double start, double eighths) {
      Add(at(start), eighths * kEighth + 0.4, end, Bass(midi, eighths * kEighth - 0.03));
    };
    switch (line) {
      case BassLine::Held:
        note(root, 0, 8);
        break;
      case BassLine::Bouncy:
        note(root, 0, 2), note(root + 7, 2, 1), note(root + 12, 3, 1), note(root, 4, 2), note(root + 7, 6, 2);
        break;
      case BassLine::Walking:
        note(root, 0, 2), note(root + 4, 2, 2), note(root + 7, 4, 2), note(root + 9, 6, 2);
        break;
      case BassLine::Long:
        note(root, 0, 4), note(root + 7, 4, 4);
        break;
    }
  }

  template <class At>
  void RenderDrums(Groove groove, At at, double end, bool last) {
    auto hit = [&](double eighth, double level, double decay, double highPass, uint32_t seed) {
      Add(at(eighth), 0.4, end, NoiseHit(level, decay, highPass, seed + _seed++));
    };
    auto kick = [&](double eighth) { Add(at(eighth), 0.5, end, Kick()); };
    switch (groove) {
      case Groove::Intro:
        kick(0);
        for (int e = 0; e < 8; ++e) hit(e, 0.012 + 0.006 * e, 0.025, 0.9, 777u);
        break;
      case Groove::Full:
      case Groove::Fill:
        kick(0), kick(4);
        if (groove == Groove::Full || !last) kick(5);
        for (int e = 0; e < 8; ++e) hit(e, e % 2 ? 0.05 : 0.03, 0.025, 0.9, 777u);
        for (int e : {2, 6}) hit(e, 0.16, 0.07, 0.6, 99u);
        if (groove == Groove::Fill && last)  // a rising roll of sixteenths into the top of the loop
          for (int k = 0; k < 8; ++k) hit(4 + k * 0.5, 0.04 + 0.016 * k, 0.05, 0.55, 4000u);
        break;
      case Groove::Gentle:
        kick(0), kick(4), kick(7);
        for (int e = 0; e < 16; ++e) hit(e * 0.5, e % 2 ? 0.018 : 0.03, 0.018, 0.92, 555u);
        hit(6, 0.07, 0.03, 0.8, 321u);  // a rim on four
        break;
      case Groove::Half:
        kick(0);
        for (int e = 1; e < 8; e += 2) hit(e, 0.035, 0.03, 0.9, 888u);
        hit(4, 0.1, 0.09, 0.6, 99u);
        break;
    }
  }

  Track& _track;
  uint32_t _seed = 0;
};

// The chords, as the bass root and three strum notes.
Bar C(std::vector<Note> m = {}) { return {48, {60, 64, 67}, std::move(m)}; }
Bar G(std::vector<Note> m = {}) { return {43, {59, 62, 67}, std::move(m)}; }
Bar Am(std::vector<Note> m = {}) { return {45, {57, 60, 64}, std::move(m)}; }
Bar F(std::vector<Note> m = {}) { return {41, {57, 60, 65}, std::move(m)}; }
Bar Dm(std::vector<Note> m = {}) { return {50, {57, 62, 65}, std::move(m)}; }
Bar Em(std::vector<Note> m = {}) { return {40, {59, 64, 67}, std::move(m)}; }

std::vector<Section> ThemeSections() {
  return {
      {"intro",
       Lead::Mallet,
       Groove::Intro,
       BassLine::Held,
       false,
       true,
       false,
       false,
       {G({{67, 4, 1}, {71, 5, 1}, {74, 6, 1}, {77, 7, 1}})}},
      {"main",
       Lead::Mallet,
       Groove::Full,
       BassLine::Bouncy,
       true,
       false,
       false,
       false,
       {C({{76, 0, 1}, {79, 1, 1}, {84, 2, 2}, {83, 4, 1}, {79, 5, 1}, {76, 6, 2}}),
        G({{74, 0, 1}, {79, 1, 1}, {83, 2, 2}, {81, 4, 1}, {79, 5, 1}, {74, 6, 2}}),
        Am({{72, 0, 1}, {76, 1, 1}, {81, 2, 2}, {79, 4, 1}, {76, 5, 1}, {72, 6, 1}, {74, 7, 1}}),
        F({{77, 0, 1}, {81, 1, 1}, {84, 2, 1}, {81, 3, 1}, {79, 4, 2}, {76, 6, 1}, {74, 7, 1}})}},
      {"second",
       Lead::Flute,
       Groove::Gentle,
       BassLine::Walking,
       false,
       true,
       false,
       false,
       {F({{81, 0, 3}, {84, 3, 1}, {81, 4, 2}, {79, 6, 2}}),
        G({{83, 0, 3}, {86, 3, 1}, {83, 4, 2}, {81, 6, 2}}),
        Em({{79, 0, 3}, {83, 3, 1}, {79, 4, 2}, {76, 6, 2}}),
        Am({{81, 0, 4}, {79, 4, 1}, {76, 5, 1}, {72, 6, 2}})}},
      {"breakdown",
       Lead::Flute,
       Groove::Half,
       BassLine::Long,
       false,
       true,
       true,
       false,
       {Dm({{86, 0, 4}, {84, 4, 2}, {81, 6, 2}}), G({{83, 0, 4}, {79, 4, 2}, {74, 6, 2}})}},
      {"turnaround",
       Lead::Mallet,
       Groove::Fill,
       BassLine::Bouncy,
       true,
       false,
       false,
       true,
       {F({{77, 0, 1}, {81, 1, 1}, {84, 2, 2}, {86, 4, 1}, {84, 5, 1}, {81, 6, 2}}),
        G({{83, 0, 2}, {81, 2, 1}, {79, 3, 1}, {77, 4, 1}, {76, 5, 1}, {74, 6, 2}})}},
  };
}

// The loop, as the sections of the master in playing order (the intro plays once before it).
const char* const kLoopOrder[] = {"main", "second", "main", "breakdown", "second", "main", "turnaround"};

std::vector<float> Normalised(std::vector<double>& samples, double peak) {
  double max = 0;
  for (double s : samples) max = std::max(max, std::abs(s));
  std::vector<float> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) out[i] = static_cast<float>(samples[i] / max * peak);
  return out;
}

bool Write(const std::string& file, const std::vector<float>& samples) {
  std::string error;
  if (!engine::WriteWav(file, samples, 1, kRate, /*asFloat*/ false, error)) {
    std::fprintf(stderr, "make_audio: %s\n", error.c_str());
    return false;
  }
  std::printf("wrote %s (%.2f s)\n", file.c_str(), static_cast<double>(samples.size()) / kRate);
  return true;
}

// The sounds of the things in the world that are not ground: a spring pad and a key opening its gates.
bool WriteWorldThingSounds(const std::string& dir) {
  // A coil let go: a low twang whose pitch overshoots upward and rings out with a fast vibrato.
  Track spring(0.45);
  spring.Add(0, 0.45, [](double t) {
    double phase = 2 * kPi * (180 * t + 700 * (t + 0.05 * (std::exp(-t / 0.05) - 1)));
    double vibrato = 1 + 0.35 * std::sin(2 * kPi * 26 * t) * std::exp(-t / 0.2);
    return Attack(t, 0.002) * std::exp(-t / 0.14) * vibrato *
           (std::sin(phase) + 0.3 * std::sin(3 * phase) * std::exp(-t / 0.05));
  });

  // A key: two bell notes a fourth apart, then the gate's low wooden rumble of noise.
  Track gate(0.9);
  for (auto [start, note] : {std::pair{0.0, 88}, std::pair{0.09, 93}}) {
    double hz = MidiToHz(note);
    gate.Add(start, 0.9, [hz](double t) {
      return 0.5 * Attack(t, 0.002) * std::exp(-t / 0.25) *
             (std::sin(2 * kPi * hz * t) + 0.25 * std::sin(2 * kPi * 2.76 * hz * t) * std::exp(-t / 0.08));
    });
  }
  gate.Add(0.2, 0.9, NoiseHit(0.5, 0.18, 0.15, 2727u));
  gate.Add(0.2, 0.9, [](double t) {
    return 0.4 * Attack(t, 0.01) * std::exp(-t / 0.2) * std::sin(2 * kPi * (60 * t + 10 * t * t));
  });
  return Write(dir + "/spring.wav", Normalised(spring.Samples(), 0.45)) &&
         Write(dir + "/gate.wav", Normalised(gate.Samples(), 0.45));
}

// A world theme: its tempo, its bars (an intro bar, then the loop) and the voice that plays the tune.
struct WorldTheme {
  const char* file;
  double bpm;
  std::vector<Bar> bars;  // bars[0] is the intro
  bool bells;             // bells over a pad (snow); otherwise a breathy flute over a walking bass (forest)
};

// A breathy wooden flute: a sine with a slow vibrato that grows in, a little octave and some breath noise.
auto WoodFlute(int note, double length) {
  double f = MidiToHz(note);
  auto noise = std::make_shared<Noise>();
  noise->state = 900u + static_cast<uint32_t>(note);
  return [f, length, noise](double t) {
    double env = Attack(t, 0.04) * (t > length ? std::exp(-(t - length) / 0.05) : 1.0) *
                 (0.85 + 0.15 * std::exp(-t / 0.2));
    double vib = 1 + 0.006 * std::sin(2 * kPi * 5.2 * t) * std::min(t / 0.3, 1.0);
    double s =
        std::sin(2 * kPi * f * vib * t) + 0.18 * std::sin(4 * kPi * f * vib * t) + 0.04 * noise->Next();
    return 0.26 * env * s;
  };
}

// A glassy bell: inharmonic partials that ring and fade.
auto GlassBell(int note) {
  double f = MidiToHz(note);
  return [f](double t) {
    double env = Attack(t, 0.002);
    return 0.22 * env *
           (std::sin(2 * kPi * f * t) * std::exp(-t / 0.9) +
            0.5 * std::sin(2 * kPi * 2.76 * f * t) * std::exp(-t / 0.3) +
            0.25 * std::sin(2 * kPi * 5.4 * f * t) * std::exp(-t / 0.12));
  };
}

// A soft pad: three detuned sines, swelling in and out over the bar.
auto SnowPad(int note, double length) {
  double f = MidiToHz(note);
  return [f, length](double t) {
    double swell = std::sin(kPi * std::min(t / length, 1.0));
    return 0.05 * swell *
           (std::sin(2 * kPi * f * t) + std::sin(2 * kPi * f * 1.004 * t) +
            std::sin(2 * kPi * f * 0.996 * t));
  };
}

bool WriteWorldTheme(const std::string& dir, const WorldTheme& theme) {
  const double beat = 60.0 / theme.bpm, eighth = beat / 2, bar = 4 * beat;
  const double introEnd = bar, loopEnd = bar * static_cast<double>(theme.bars.size());
  Track track(loopEnd);
  for (size_t b = 0; b < theme.bars.size(); ++b) {
    const Bar& notes = theme.bars[b];
    const double start = static_cast<double>(b) * bar;
    const double end = b == 0 ? introEnd : loopEnd;  // every note ends by its section's end
    auto at = [&](int e) { return start + e * eighth; };
    for (const Note& n : notes.melody) {
      if (theme.bells)
        track.Add(at(n.start), end, GlassBell(n.midi));
      else
        track.Add(at(n.start), end, WoodFlute(n.midi, n.length * eighth - 0.02));
    }
    if (theme.bells) {
      for (int s = 0; s < 3; ++s) track.Add(start, std::min(end, start + bar), SnowPad(notes.chord[s], bar));
      track.Add(at(0), end, Bass(notes.root, 3 * eighth));
      track.Add(at(4), end, Bass(notes.root + 7, 3 * eighth));
      for (int e = 0; e < 8; e += 2)
        track.Add(at(e), end, NoiseHit(0.025, 0.02, 0.95, 500u + static_cast<uint32_t>(e)));
    } else {
      const int walk[] = {0, 7, 12, 7, 0, 5, 7, 10};
      for (int e = 0; e < 8; ++e) track.Add(at(e), end, Bass(notes.root + walk[e], eighth - 0.02));
      for (int e = 1; e < 8; e += 2)
        for (int s = 0; s < 3; ++s) track.Add(at(e) + 0.011 * s, end, Pluck(notes.chord[s]));
      track.Add(at(0), end, Kick());
      if (b > 0) track.Add(at(4), end, Kick());
      for (int e : {2, 6}) track.Add(at(e), end, NoiseHit(0.08, 0.04, 0.85, 300u + static_cast<uint32_t>(e)));
    }
  }
  std::printf("%s: intro 0 - %.4f s, loop %.4f - %.4f s\n", theme.file, introEnd, introEnd, loopEnd);
  return Write(dir + "/" + theme.file, Normalised(track.Samples(), 0.8));
}

bool WriteWorldThemes(const std::string& dir) {
  const WorldTheme forest{
      "theme_forest.wav",
      120,
      {
          {45, {57, 60, 64}, {{69, 0, 2}, {72, 2, 2}, {76, 4, 3}, {74, 7, 1}}},
          {45, {57, 60, 64}, {{76, 0, 2}, {74, 2, 1}, {72, 3, 1}, {74, 4, 2}, {69, 6, 2}}},
          {41, {57, 60, 65}, {{72, 0, 1}, {74, 1, 1}, {77, 2, 2}, {76, 4, 2}, {72, 6, 2}}},
          {48, {55, 60, 64}, {{79, 0, 2}, {76, 2, 1}, {74, 3, 1}, {72, 4, 2}, {76, 6, 2}}},
          {43, {55, 59, 62}, {{74, 0, 2}, {71, 2, 2}, {67, 4, 2}, {71, 6, 1}, {74, 7, 1}}},
      },
      false};
  const WorldTheme snow{"theme_snow.wav",
                        96,
                        {
                            {50, {62, 66, 69}, {{74, 0, 2}, {78, 2, 2}, {81, 4, 4}}},
                            {50, {62, 66, 69}, {{81, 0, 1}, {78, 1, 1}, {74, 2, 2}, {76, 4, 2}, {78, 6, 2}}},
                            {47, {59, 62, 66}, {{79, 0, 2}, {78, 2, 2}, {74, 4, 2}, {71, 6, 2}}},
                            {43, {59, 62, 67}, {{74, 0, 1}, {76, 1, 1}, {79, 2, 2}, {83, 4, 2}, {81, 6, 2}}},
                            {45, {61, 64, 69}, {{81, 0, 3}, {78, 3, 1}, {76, 4, 2}, {73, 6, 2}}},
                        },
                        true};
  return WriteWorldTheme(dir, forest) && WriteWorldTheme(dir, snow);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "assets/Audio";

  Track click(0.07);
  click.Add(0, 0.07, [](double t) {
    double env = Attack(t, 0.0008) * std::exp(-t / 0.012);
    return env * (std::sin(2 * kPi * 1750 * t) + 0.5 * std::sin(2 * kPi * 2630 * t) * std::exp(-t / 0.006));
  });

  // A spring: a sine whose pitch rises fast with a wobble, fading out.
  Track jump(0.32);
  jump.Add(0, 0.32, [](double t) {
    // The pitch glides from 260 to 780 Hz; the phase is its integral.
    double phase = 2 * kPi * (260 * t + 520 * (t + 0.09 * (std::exp(-t / 0.09) - 1)));
    double wobble = 1 + 0.25 * std::sin(2 * kPi * 18 * t);
    return Attack(t, 0.004) * std::exp(-t / 0.11) * wobble * (std::sin(phase) + 0.2 * std::sin(2 * phase));
  });

  // A bite: a crunch of noise under two bright bell notes a fifth apart.
  Track apple(0.45);
  apple.Add(0, 0.06, NoiseHit(0.5, 0.018, 0.5, 4242u));
  for (auto [start, note] : {std::pair{0.0, 84}, std::pair{0.07, 91}}) {
    double hz = MidiToHz(note);
    apple.Add(start, 0.45, [hz](double t) {
      return 0.6 * Attack(t, 0.002) * std::exp(-t / 0.12) *
             (std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t));
    });
  }

  // The burrow reached: a rising arpeggio of mallet notes ending on a held high C.
  Track goal(1.3);
  const int fanfare[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    double hz = MidiToHz(fanfare[i]);
    double start = i * 0.11;
    double length = i == 3 ? 1.3 - start : 0.4;
    goal.Add(start, start + length, [hz, i](double t) {
      double decay = i == 3 ? 0.45 : 0.16;
      return Attack(t, 0.003) * std::exp(-t / decay) *
             (std::sin(2 * kPi * hz * t) + 0.35 * std::sin(2 * kPi * 2 * hz * t) +
              0.12 * std::sin(2 * kPi * 3 * hz * t));
    });
  }

  // Feet on grass: a low sine knock with a little noise, over in a tenth of a second.
  Track land(0.16);
  land.Add(0, 0.16, [](double t) {
    double phase = 2 * kPi * (70 * t + 60 * 0.02 * (1 - std::exp(-t / 0.02)));
    return Attack(t, 0.002) * std::exp(-t / 0.045) * std::sin(phase);
  });
  land.Add(0, 0.05, NoiseHit(0.25, 0.012, 0.3, 5151u));

  // A wall or ceiling: a short hollow tock a little higher than the landing.
  Track bounce(0.14);
  bounce.Add(0, 0.14, [](double t) {
    double env = Attack(t, 0.001) * std::exp(-t / 0.035);
    return env * (std::sin(2 * kPi * 420 * t) + 0.4 * std::sin(2 * kPi * 1130 * t) * std::exp(-t / 0.015));
  });

  // Out of energy: three mallet notes falling a minor third and a fourth, the last one held and sagging.
  Track fail(1.1);
  const int sad[] = {67, 64, 60};
  for (int i = 0; i < 3; ++i) {
    double hz = MidiToHz(sad[i]);
    double start = i * 0.18;
    fail.Add(start, 1.1, [hz, i](double t) {
      double sag = i == 2 ? 1 - 0.03 * std::min(t / 0.6, 1.0) : 1;  // the last note drifts flat
      double env = Attack(t, 0.004) * std::exp(-t / (i == 2 ? 0.4 : 0.14));
      return env * (std::sin(2 * kPi * hz * sag * t) + 0.25 * std::sin(4 * kPi * hz * sag * t));
    });
  }

  // A menu opening: a quick upward glide, round and quiet.
  Track popup(0.12);
  popup.Add(0, 0.12, [](double t) {
    double phase = 2 * kPi * (500 * t + 900 * t * t / 0.24);
    return Attack(t, 0.003) * std::exp(-t / 0.04) * std::sin(phase);
  });

  // Put back: a breathy falling whoosh, then a round pop as the rabbit reappears.
  Track back(0.42);
  {
    Noise noise;
    noise.state = 777u;
    back.Add(0, 0.22, [noise](double t) mutable {
      double env = Attack(t, 0.03) * std::exp(-t / 0.08);
      return 0.35 * env * noise.Next() * (0.6 + 0.4 * std::sin(2 * kPi * (900 * t - 1500 * t * t)));
    });
    back.Add(0.2, 0.42, [](double t) {
      double phase = 2 * kPi * (520 * t + 900 * (0.03 * (1 - std::exp(-t / 0.03))));
      return Attack(t, 0.002) * std::exp(-t / 0.06) * (std::sin(phase) + 0.25 * std::sin(2 * phase));
    });
  }

  const std::vector<Section> sections = ThemeSections();
  double masterEnd = 0;
  for (const Section& section : sections) masterEnd += static_cast<double>(section.bars.size()) * kBar;
  Track theme(masterEnd);
  ThemeWriter writer(theme);
  std::vector<std::pair<double, double>> at;  // each section's start and end in the master
  double t = 0;
  for (const Section& section : sections) {
    writer.Render(section, t);
    const double length = static_cast<double>(section.bars.size()) * kBar;
    at.push_back({t, t + length});
    t += length;
  }
  auto slice = [](std::pair<double, double> s) {
    return "{ \"startTime\": " + std::to_string(s.first) + ", \"endTime\": " + std::to_string(s.second) +
           " }";
  };
  std::string loop;
  double loopSeconds = 0;
  for (const char* name : kLoopOrder) {
    for (size_t k = 0; k < sections.size(); ++k)
      if (std::string(sections[k].name) == name) {
        loop += (loop.empty() ? "" : ", ") + slice(at[k]);
        loopSeconds += at[k].second - at[k].first;
      }
  }
  const std::string intro = slice(at[0]);
  std::ofstream(dir + "/ThemeIntro.json")
      << "{ \"masterClip\": \"Audio/theme_master\", \"detail\": [ " << intro << " ], \"loop\": false }\n";
  std::ofstream(dir + "/ThemeLoop.json")
      << "{ \"masterClip\": \"Audio/theme_master\", \"detail\": [ " << loop << " ], \"loop\": true }\n";

  bool ok = Write(dir + "/click.wav", Normalised(click.Samples(), 0.5)) &&
            Write(dir + "/jump.wav", Normalised(jump.Samples(), 0.45)) &&
            Write(dir + "/apple.wav", Normalised(apple.Samples(), 0.45)) &&
            Write(dir + "/goal.wav", Normalised(goal.Samples(), 0.45)) &&
            Write(dir + "/land.wav", Normalised(land.Samples(), 0.4)) &&
            Write(dir + "/bounce.wav", Normalised(bounce.Samples(), 0.35)) &&
            Write(dir + "/fail.wav", Normalised(fail.Samples(), 0.45)) &&
            Write(dir + "/popup.wav", Normalised(popup.Samples(), 0.3)) &&
            Write(dir + "/return.wav", Normalised(back.Samples(), 0.45)) &&
            Write(dir + "/theme_master.wav", Normalised(theme.Samples(), 0.8));
  ok = ok && WriteWorldThingSounds(dir) && WriteWorldThemes(dir);
  std::printf("master %.1f s: intro %.1f s, then a loop of %.1f s joined from its sections\n", masterEnd,
              at[0].second, loopSeconds);
  return ok ? 0 : 1;
}
