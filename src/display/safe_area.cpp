/*
 * Forwards the engine's current safe area unchanged, without caching it.
 */
#include "display/safe_area.h"

#include "engine/core/screen.h"

namespace velmora {

engine::Rect SafeArea::GetSafeArea() { return engine::Screen::SafeArea(); }

}  // namespace velmora
