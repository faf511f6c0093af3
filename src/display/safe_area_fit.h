// SafeAreaFit: keeps a fixed-size popup panel (and so its buttons and text) inside the screen's safe area.
// The panel's parent covers the whole screen (a popup's dimmed backdrop or cover, which stays full-screen);
// the panel keeps its authored offset from the safe area's centre, slides to stay inside the area, and
// shrinks only when the area is smaller than the panel. It sits on the panel it moves and sets that panel's
// anchored position and scale every frame (the popups' open and close animations scale the parent, never the
// panel).
#pragma once

#include <optional>

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace velmora {

class SafeAreaFit : public engine::Component {
 public:
  /// Canvas units the panel's own children stand out beyond its top and its bottom edge (a ribbon over the
  /// top, a button hanging below): kept inside the area with the panel.
  float overhang = 0;

  static void Describe(engine::Fields& f);
  /// Places the panel for the current safe area.
  void Fit();
  /// The scale Fit gives a panel `size` canvas units large laid out in `parent` (its parent's rectangle);
  /// 0 when there is no screen or no room.
  static float Scale(const engine::Rect& parent, engine::Vec2 size, float overhang = 0);

  void OnCreate() override;
  void OnFrame() override;

 private:
  std::optional<engine::Vec2> _authored;  // the anchored position the template gave, read once
};

}  // namespace velmora
