// Slider: a Selectable that picks a value between minValue and maxValue along its rectangle's width. A press
// puts the value under the pointer and a drag moves it; the fill grows from the left edge to the value and
// the handle sits on it. onValueChanged hears every change made through Value, by the player or by code.
#pragma once

#include "engine/widgets/listeners.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/selectable.h"

namespace engine {

class Slider : public Selectable,
               public IInitializePotentialDragHandler,
               public IBeginDragHandler,
               public IDragHandler {
 public:
  /// Stretched from the left edge to the value (its anchorMax.x is the value's share of the range).
  Ref<RectTransform> fillRect;
  /// Placed at the value (both of its x anchors).
  Ref<RectTransform> handleRect;
  float minValue = 0;
  float maxValue = 1;
  /// Values round to whole numbers (a 0–100 % level).
  bool wholeNumbers = false;
  Listeners<float> onValueChanged;

  float Value() const { return _value; }
  void Value(float value);
  /// Changes the value without telling the listeners (restoring saved settings).
  void SetValueWithoutNotify(float value);

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnInitializePotentialDrag(const PointerEventData& eventData) override;
  void OnBeginDrag(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;
  void OnActivate() override;

  static void Describe(Fields& f);

 private:
  float Clamped(float value) const;
  /// The value under a screen point (pixels from the bottom-left).
  float ValueAt(Vec2 screenPoint) const;
  void ShowValue();
  float _value = 0;
};

}  // namespace engine
