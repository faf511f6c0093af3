// Graphic: the base of UI components that draw inside their RectTransform (Image, Text). It carries the
// authored colour, whether the pointer can hit it, and a tint that selectables (buttons, toggles) drive
// without touching the authored colour.
#pragma once

#include "engine/core/animation_targets.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/drawable.h"
#include "engine/widgets/canvas.h"

namespace engine {

class RectTransform;

class Graphic : public Component, public IColorTarget {
 public:
  engine::Color color = engine::Color::White();

  /// The authored colour, as animation clips drive it.
  engine::Color Color() const override { return color; }
  void Color(engine::Color c) override { color = c; }
  bool raycastTarget = true;

  /// Multiplied into the colour when drawing; owned by a Selectable's colour transition.
  engine::Color Tint() const { return _tint; }
  void Tint(engine::Color tint) { _tint = tint; }
  engine::Color DrawColor() const { return color * _tint; }

  RectTransform* GetRectTransform() const;
  /// Draws into `frame` (already resolved by the canvas pass).
  virtual void DrawUi(const UiDrawContext& context, const UiFrame& frame) = 0;
  /// Folds into `h` everything DrawUi in `frame` on a canvas of scale `canvasScale` reads besides the
  /// context, so that a drawing of it can be kept while the digest holds; false (the default) for a graphic
  /// whose look can change without it, which is then always drawn anew.
  virtual bool Fingerprint(LookHasher& h, const UiFrame& frame, float canvasScale) const {
    (void)h, (void)frame, (void)canvasScale;
    return false;
  }
  /// Whether a pointer at `screenPoint` (pixels from the bottom-left) hits this graphic.
  virtual bool Raycast(const UiFrame& frame, Vec2 screenPoint) const { return frame.Contains(screenPoint); }

  static void Describe(Fields& f);

 private:
  engine::Color _tint = engine::Color::White();
};

}  // namespace engine
