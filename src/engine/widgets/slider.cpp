/*
 * Turns pointer presses and drags into a value and mirrors that value in the anchors of the fill
 * and handle. Pointer positions go through ValueAt to Value, which stores the clamped result,
 * redraws through ShowValue and then tells the listeners.
 */
#include "engine/widgets/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/fields.h"
#include "engine/core/scene_object.h"

namespace engine {

void Slider::Describe(Fields& f) {
  Selectable::Describe(f);
  f("fillRect", &Slider::fillRect);
  f("handleRect", &Slider::handleRect);
  f("minValue", &Slider::minValue);
  f("maxValue", &Slider::maxValue);
  f("wholeNumbers", &Slider::wholeNumbers);
  f("value", &Slider::_value);
}

float Slider::Clamped(float value) const {
  // std::clamp needs lo <= hi, so a reversed range is sorted first.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  value = std::clamp(value, lo, hi);
  return wholeNumbers ? std::round(value) : value;
}

void Slider::Value(float value) {
  const float was = _value;
  SetValueWithoutNotify(value);
  // Compared after clamping and rounding, so a drag past the end or within one whole step stays
  // silent.
  if (_value != was) onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float value) {
  _value = Clamped(value);
  ShowValue();
}

float Slider::ValueAt(Vec2 screenPoint) const {
  // The handle's travel is the scale: a press on the handle's ends means the range's ends.
  const RectTransform* rect = nullptr;
  if (const RectTransform* handle = handleRect.Get(); handle && handle->Object().Parent())
    rect = handle->Object().Parent()->Get<RectTransform>();
  if (!rect) rect = Object().Get<RectTransform>();
  if (!rect) return _value;
  const engine::Rect r = rect->Rect();
  // Without a width there is nothing to divide by, so the value stays as it is.
  if (r.width <= 0) return _value;
  const float t = std::clamp((rect->ScreenToLocal(screenPoint).x - r.x) / r.width, 0.0f, 1.0f);
  // Unrounded: over 0..10, t = 0.37 gives 3.7, which Clamped makes 4 when wholeNumbers is set.
  return minValue + t * (maxValue - minValue);
}

void Slider::OnPointerDown(const PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  if (IsInteractable()) Value(ValueAt(eventData.position));
}

// Taking the drag keeps a scroll view or panel under the slider from taking it.
void Slider::OnInitializePotentialDrag(const PointerEventData&) {}
void Slider::OnBeginDrag(const PointerEventData& eventData) {
  if (IsInteractable()) Value(ValueAt(eventData.position));
}
void Slider::OnDrag(const PointerEventData& eventData) {
  if (IsInteractable()) Value(ValueAt(eventData.position));
}

void Slider::OnActivate() {
  Selectable::OnActivate();
  // Describe binds _value directly, bypassing ShowValue, so the anchors are brought into line
  // here.
  ShowValue();
}

void Slider::ShowValue() {
  const float span = maxValue - minValue;
  // An empty range shows as 0; a reversed one still works: from 10 to 0, value 7.5 gives -2.5 /
  // -10 = 0.25.
  const float t = span != 0 ? std::clamp((_value - minValue) / span, 0.0f, 1.0f) : 0.0f;
  if (RectTransform* fill = fillRect.Get()) fill->anchorMax.x = t;
  if (RectTransform* handle = handleRect.Get()) handle->anchorMin.x = handle->anchorMax.x = t;
}

}  // namespace engine
