// ScrollView: drags its content RectTransform inside a viewport along the enabled axes. With inertia the
// content keeps the release velocity and slows by decelerationRate (the fraction of speed left after one
// second); Elastic lets it be pulled past the edges and springs back, Clamped stops it there.
// The drag handlers are virtual so a subclass can extend them (call the base first).
// `velocity` is in canvas units per second of the content's anchored position; set it to fling by code.
#pragma once

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/widgets/pointer_events.h"
#include "engine/widgets/rect_transform.h"

namespace engine {

enum class MovementType { Unrestricted, Elastic, Clamped };
VELMORA_ENUM_NAMES(MovementType, {MovementType::Unrestricted, "Unrestricted"},
                   {MovementType::Elastic, "Elastic"}, {MovementType::Clamped, "Clamped"})

class ScrollView : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  Ref<RectTransform> content;
  /// The visible window; empty: this object's RectTransform.
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 120;  // canvas units per wheel notch
  Vec2 velocity{};

  bool IsDragging() const { return _dragging; }
  /// 0..1 along each axis: (0, 0) shows the content's bottom-left, (1, 1) its top-right.
  Vec2 NormalizedPosition() const;
  void NormalizedPosition(Vec2 position);

  void OnInitializePotentialDrag(const PointerEventData& eventData) override;
  virtual void OnBeginDrag(const PointerEventData& eventData) override;
  virtual void OnDrag(const PointerEventData& eventData) override;
  virtual void OnEndDrag(const PointerEventData& eventData) override;
  /// A wheel notch moves the content by `scrollSensitivity` canvas units, never past its edges.
  void OnScroll(const PointerEventData& eventData) override;
  void OnLateFrame() override;

  static void Describe(Fields& f);

 private:
  RectTransform* Viewport() const;
  /// Content bounds and view bounds in the viewport's own units.
  bool Bounds(Rect& view, Rect& contentBounds) const;
  /// How far the content must move (in anchored units) to sit inside the view, if it moved by `delta`.
  Vec2 Offset(Vec2 delta) const;
  Vec2 LocalCursor(Vec2 screen) const;
  void SetContentPosition(Vec2 position);

  bool _dragging = false;
  Vec2 _pointerStart{};
  Vec2 _contentStart{};
  Vec2 _previousPosition{};
};

}  // namespace engine
