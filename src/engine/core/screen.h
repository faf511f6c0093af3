// The output surface as the game sees it: size in pixels and the safe area (the part no notch or system bar
// covers). The App writes it at the start of every frame.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct ScreenState {
  int width = 540;
  int height = 960;
  Rect safeArea{0, 0, 540, 960};  // pixels, origin at the bottom-left as the UI measures it
  float dpiScale = 1;             // drawing pixels per window coordinate
};

class Screen {
 public:
  static int Width();
  static int Height();
  /// Safe area in pixels from the bottom-left corner.
  static Rect SafeArea();
};

}  // namespace engine
