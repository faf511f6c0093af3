// SafeArea: where on the screen nothing covers the game (no notch, rounded corner or system bar). A stateless
// accessor over the engine's screen, so display code needs no engine screen header of its own.
#pragma once

#include "engine/core/math.h"

namespace velmora {

class SafeArea {
 public:
  SafeArea() = delete;

  /// The current safe area in screen pixels from the bottom-left corner.
  static engine::Rect GetSafeArea();
};

}  // namespace velmora
