// ButtonSE: plays a click sound through the audio manager when the Button or Toggle on its object is clicked
// or submitted while interactable. It sits next to that widget in a template:
//
//   { "type": "ButtonSE", "clickSound": "Audio/click" }
//
// The sound is never throttled: every accepted tap is heard, even one whose action a throttle group drops.
#pragma once

#include <memory>

#include "engine/assets/fields.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/widgets/button.h"
#include "engine/widgets/pointer_events.h"
#include "engine/widgets/toggle.h"

namespace velmora {

class ButtonSE : public engine::Component,
                 public engine::IPointerClickHandler,
                 public engine::ISubmitHandler {
 public:
  std::shared_ptr<const engine::AudioClip> clickSound;

  /// Its own switch, on top of the widget's interactable flag.
  bool interactable() const { return m_Interactable; }
  void interactable(bool on) { m_Interactable = on; }

  void OnPointerClick(const engine::PointerEventData& eventData) override;
  void OnSubmit(const engine::BaseEventData& eventData) override;

  static void Describe(engine::Fields& f);

 protected:
  /// The widget on this object when the field is empty (or its target was destroyed); null when there is
  /// none.
  engine::Button* button();
  engine::Toggle* toggle();
  /// Its own switch, and the interactable flag of whichever widgets are there.
  bool IsInteractable();

  bool m_Interactable = true;
  engine::Ref<engine::Button> m_Button;
  engine::Ref<engine::Toggle> m_Toggle;

 private:
  void Play();
};

}  // namespace velmora
