// The output surface as the game sees it: the game's view (see engine/app/game_view.h), its size in pixels
// and the safe area (the part no notch or system bar covers), in view pixels. The App writes it at the start
// of every frame.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace engine {

struct ScreenState {
  int width = 540;  // the view's size in pixels
  int height = 960;
  Rect safeArea{0, 0, 540, 960};  // view pixels, origin at the view's bottom-left as the UI measures it
  float dpiScale = 1;             // drawing pixels per window coordinate
  Rect view{0, 0, 540, 960};      // where the view lies in the output: pixels from the output's top-left
  // The picture for the bars around the view while the game wants another than its usual one (a place
  // with its own look); empty: the usual. The game sets it; the App only reads it.
  std::string backdrop = "";
};

class Screen {
 public:
  static int Width();
  static int Height();
  /// Safe area in pixels from the bottom-left corner.
  static Rect SafeArea();
  /// Shows `sprite` in the bars around the view from the next frame on; empty: the game's usual backdrop.
  static void SetBackdrop(std::string sprite);
};

}  // namespace engine
