// Selectable: the base of interactive widgets (Button, Toggle, InputField). It owns the interactable flag and
// the colour transition of its target graphic (normal, pressed, selected, disabled tints, faded over
// fadeDuration of unscaled time), and takes the selection when pressed so that Enter and Space reach it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/pointer_events.h"

namespace engine {

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler {
 public:
  bool interactable = true;
  /// The graphic the tint goes to; empty: the first graphic on this object.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor = Color::White();
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float fadeDuration = 0.1f;  // seconds

  /// Interactable, and enabled on an active object.
  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
  bool IsPressed() const { return _pressed; }
  Graphic* TargetGraphic();

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;
  void OnSelect(const BaseEventData& eventData) override;
  void OnDeselect(const BaseEventData& eventData) override;
  bool CanSelect() const override { return IsInteractable(); }

  void OnActivate() override;
  void OnDeactivate() override;
  void OnLateFrame() override;

  static void Describe(Fields& f);

 protected:
  /// The tint the current state asks for.
  Color StateColor() const;
  /// Jumps to the state's tint (no fade), e.g. when the widget appears.
  void SnapTint();

 private:
  bool _pressed = false;
  bool _selected = false;
  Color _from = Color::White();
  Color _to = Color::White();
  float _fade = 1;  // 0..1 through the current transition
};

}  // namespace engine
