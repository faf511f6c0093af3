// GameView: where the game is shown inside the output. A game made for one kind of screen (a portrait phone)
// keeps that shape in any window: its view is the largest rectangle of an allowed aspect centred in the
// output, and the rest (the bars) shows a backdrop picture. The game sees only the view: Screen::Width and
// Height, the safe area, pointer positions and all drawing are in view pixels; the window, --window,
// --safe-area, replays, screenshots and the trace stay in window pixels.
//
//   view pixel (x, y from the view's top-left) = output pixel − view origin; output pixel = window point ×
//   DPI scale
//
// The App fits the view at the start of every frame (so a resized window re-fits at once) and owns the
// mapping.
#pragma once

#include <string>

#include "engine/core/input.h"
#include "engine/core/math.h"

namespace engine {

class RenderDevice;

/// The shapes a game's view may take, as width ÷ height, and what fills the bars. Zero limits: any shape.
struct ViewShape {
  float narrowest = 0;        // a taller output gets bars above and below
  float widest = 0;           // a wider output gets bars left and right
  std::string backdrop = "";  // sprite path for the bars; empty: the bars are cleared to `barColor`
  Color barColor = Color::Black();
};

/// The view inside a `width` × `height` output, in whole pixels from the top-left.
Rect FitGameView(int width, int height, const ViewShape& shape);

/// Moves pointer events from output pixels into the view, and holds back a press that begins outside it (on a
/// bar) together with the rest of that press: the game never hears of it. A press that begins inside is
/// followed wherever it goes, off the view or the window included.
class ViewPointer {
 public:
  /// Rewrites `e` for the view; false when the game must not see it.
  bool Map(InputEvent& e, const Rect& view);

 private:
  bool _heldBack = false;  // the press under way began outside the view
};

/// Fills what of the `width` × `height` output lies outside `view` with the `backdrop` sprite, cropped to
/// cover the output the way a background covers a view, or with `barColor` when there is none; call with no
/// viewport set, after the view is drawn.
void DrawViewBars(RenderDevice& device, const Rect& view, const std::string& backdrop, Color barColor);

}  // namespace engine
