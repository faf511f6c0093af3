/*
 * Static calls that read or change the clock and screen records of the current World. Nothing is
 * kept here, so results follow whichever World is current, and one must exist.
 */
#include "engine/core/time.h"

#include <string>
#include <utility>

#include "engine/core/screen.h"
#include "engine/core/world.h"

namespace engine {

float Time::FrameTime() { return World::Current().Clock().frameTime; }
float Time::UnscaledFrameTime() { return World::Current().Clock().unscaledFrameTime; }
// The clock counts in double; the float result gets coarser as the run grows, with steps of 1/64 s
// once it passes 131072 s.
float Time::GameTime() { return static_cast<float>(World::Current().Clock().gameTime); }
double Time::GameTimeDouble() { return World::Current().Clock().gameTime; }
float Time::UnscaledTime() { return static_cast<float>(World::Current().Clock().unscaledTime); }
double Time::AudioTime() { return World::Current().Clock().audioTime; }
int64_t Time::FrameCount() { return World::Current().Clock().frameCount; }
float Time::TimeScale() { return World::Current().Clock().timeScale; }
// A negative scale is stored as 0.
void Time::TimeScale(float scale) { World::Current().Clock().timeScale = scale < 0 ? 0 : scale; }

int Screen::Width() { return World::Current().Screen().width; }
int Screen::Height() { return World::Current().Screen().height; }
Rect Screen::SafeArea() { return World::Current().Screen().safeArea; }

void Screen::SetBackdrop(std::string sprite) { World::Current().Screen().backdrop = std::move(sprite); }

}  // namespace engine
