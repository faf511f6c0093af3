// ButtonBase: the base of buttons whose action is a class method. When first started it hooks its Button's
// click to OnClick through the process-wide "buttonclick" throttle group, so a click on any such button is
// dropped while another one's click is less than 0.5 s old. The button is set in the template or, when left
// empty, is the Button on the same object.
//
//   class ShopButton : public ButtonBase { public: void OnClick() override { ... } };
#pragma once

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/widgets/button.h"

namespace velmora {

class ButtonBase : public engine::Component {
 public:
  /// Initialise when first started; off for buttons that their owner initialises itself.
  bool autoInitialize = true;

  /// The Button whose clicks this handles, or null when there is none on the object either.
  engine::Button* button();
  bool IsInitialized() const { return _isInitialized; }

  void OnStart() override;

  /// Hooks the click up, once; later calls do nothing.
  virtual void Initialize();
  /// Refreshes the button's look; derived classes say how.
  virtual void UpdateView() {}
  /// The button's action, run through the "buttonclick" group.
  virtual void OnClick() = 0;

  static void Describe(engine::Fields& f);

 protected:
  virtual void OnInitialize();
  void IsInitialized(bool initialized) { _isInitialized = initialized; }
  /// Shows or hides the button as a whole: a graphic that is off is neither drawn nor hit by a press, and
  /// the button is interactable only while shown. Cheap to call every frame.
  void Shown(bool shown);

  engine::Ref<engine::Button> _button;

 private:
  bool _isInitialized = false;
};

}  // namespace velmora
