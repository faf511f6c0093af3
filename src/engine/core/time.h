// Frame clocks of the current World. The App advances them once per frame; headless runs use a fixed frame
// time so that a run is repeatable.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
  float frameTime = 1.0f / 60.0f;  // seconds since the previous frame, scaled
  float unscaledFrameTime = 1.0f / 60.0f;
  double gameTime = 0;  // scaled seconds since start, as of the start of this frame
  double unscaledTime = 0;
  float timeScale = 1;
  double audioTime = 0;  // the audio clock, seconds; advanced by the audio device
  int64_t frameCount = 0;
  float fixedAccumulator = 0;
};

class Time {
 public:
  static constexpr float kFixedStep = 0.02f;

  static float FrameTime();
  static float UnscaledFrameTime();
  static float GameTime();
  static double GameTimeDouble();
  static float UnscaledTime();
  static float FixedStep() { return kFixedStep; }
  static double AudioTime();
  static int64_t FrameCount();
  static float TimeScale();
  static void TimeScale(float scale);
};

}  // namespace engine
