// RectTransform: the rectangle a UI object occupies, placed relative to its parent's rectangle by anchors, a
// pivot, an anchored position and a size delta (the usual UI-toolkit layout model). A UI object carries it
// beside its Transform, whose local rotation and scale (and any local position, added as an offset) still
// apply, so animations that scale or move a popup work on UI objects too.
//
// Units are canvas units (reference-resolution pixels); world corners are screen pixels from the bottom-left.
// Nothing is cached: a rectangle is resolved from the canvas down whenever it is asked for.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// A 2D affine map: p' = (a·x + c·y + tx, b·x + d·y + ty).
struct UiMatrix {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static UiMatrix Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static UiMatrix Scale(float s) { return {s, 0, 0, s, 0, 0}; }
  UiMatrix operator*(const UiMatrix& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// The inverse map; a degenerate matrix (scale 0) maps everything far away, so nothing hits it.
  UiMatrix Inverse() const;
  /// True when the map only scales uniformly by `scale` and translates (no rotation, no mirror).
  bool IsScaleTranslate(float scale) const;
};

/// A resolved rectangle: `rect` in the object's own units (origin at its pivot) and the map from those
/// units to screen pixels (bottom-left origin).
struct UiFrame {
  Rect rect;
  UiMatrix toScreen;
  /// Screen corners in the order bottom-left, top-left, top-right, bottom-right.
  void Corners(Vec2 out[4]) const;
  /// The axis-aligned bounds of the corners, screen pixels from the bottom-left.
  Rect ScreenBounds() const;
  bool Contains(Vec2 screenPoint) const;
  Vec2 ScreenToLocal(Vec2 screenPoint) const { return toScreen.Inverse().Apply(screenPoint); }
};

class Canvas;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};  // fractions of the parent's rectangle
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};    // fraction of this rectangle that the anchored position places
  Vec2 anchoredPosition{};   // canvas units from the anchor reference point to the pivot
  Vec2 sizeDelta{100, 100};  // canvas units added to the anchors' span (the size, with point anchors)

  /// The rectangle in its own units, relative to the pivot (x, y are −pivot × size).
  engine::Rect Rect() const { return Frame().rect; }
  Vec2 Size() const {
    engine::Rect r = Rect();
    return {r.width, r.height};
  }
  /// Corners in screen pixels from the bottom-left: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vec2 out[4]) const { Frame().Corners(out); }
  /// Bounds of the world corners, screen pixels from the bottom-left.
  engine::Rect ScreenRect() const { return Frame().ScreenBounds(); }
  bool ContainsScreenPoint(Vec2 screenPoint) const { return Frame().Contains(screenPoint); }
  /// Converts a screen point (pixels from the bottom-left) into this rectangle's own units.
  Vec2 ScreenToLocal(Vec2 screenPoint) const { return Frame().ScreenToLocal(screenPoint); }

  /// Resolves this rectangle inside `parent`, the parent's resolved frame.
  UiFrame FrameIn(const UiFrame& parent) const;
  /// Resolves this rectangle inside `parent` as if its Transform had these local values; for laying out a
  /// template's prototype, which has no Transform of its own.
  UiFrame FrameIn(const UiFrame& parent, Vec3 localPosition, Quat localRotation, Vec3 localScale) const;
  /// Resolves this rectangle from its canvas down.
  UiFrame Frame() const;
  /// The frame a child of `object` is laid out in: the nearest RectTransform or canvas at or above it, or
  /// the whole screen at scale 1 when it is not under a canvas.
  static UiFrame ParentFrameOf(const SceneObject* object);

  static void Describe(Fields& f);
};

}  // namespace engine
