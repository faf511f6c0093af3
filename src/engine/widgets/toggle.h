// Toggle: an on/off Selectable. A click or a submit flips it; its graphic (a check mark) is shown while on.
// onValueChanged hears every change made through IsOn, whether by the player or by code.
#pragma once

#include "engine/widgets/listeners.h"
#include "engine/widgets/selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  /// Shown while the toggle is on.
  Ref<Graphic> graphic;
  Listeners<bool> onValueChanged;

  bool IsOn() const { return _isOn; }
  void IsOn(bool on);
  /// Changes the value without telling the listeners (restoring saved settings).
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEventData& eventData) override;
  void OnSubmit(const BaseEventData& eventData) override;
  void OnActivate() override;

  static void Describe(Fields& f);

 private:
  void ShowGraphic();
  bool _isOn = false;
};

}  // namespace engine
