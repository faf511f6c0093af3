// PopupBase: the base of every popup. It opens and closes the popup by firing the "open" and "close" triggers
// on the popup's animator; the animations' end events call OnOpen and OnClose, which deliver the one-shot and
// the persistent notifications. Popups are owned by their layer root (PopupUtility) and destroy themselves
// after closing when AutoDestroy says so.
//
// A popup template's root carries the popup component, an Animator with Anim/PopupOpenClose (or a controller
// with the same triggers and end events) and a CanvasGroup authored at alpha 0, which the clips fade: the
// popup stays invisible, and lets presses through, until it is opened.
#pragma once

#include <functional>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/assets/fields.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "ui/popup_type.h"

namespace velmora {

class PopupBase : public engine::Component {
 public:
  using Callback = std::function<void(PopupBase&)>;

  virtual velmora::PopupType PopupType() const = 0;
  virtual bool AutoDestroy() const = 0;
  /// Wires the popup up; called once by PopupUtility::CreatePopup right after cloning.
  virtual void Initialize() = 0;
  virtual void Open();
  /// Stores `callback` as the one-shot opened notification, then opens as Open() does.
  virtual void Open(Callback callback);
  virtual void Close();
  /// Called by the end of the open animation.
  virtual void OnOpen();
  /// Called by the end of the close animation.
  virtual void OnClose();

  /// The popup's animator; found on the popup's own object when not set.
  engine::Animator* Animator();
  void Animator(engine::Animator* value) { animator = value; }

  /// Set by the popup class's Initialize once it has wired itself up; the base never sets it.
  bool IsInitialized() const { return _isInitialized; }

  static void Describe(engine::Fields& f);
  /// Adds the animator every popup needs and names the object (Reset). Popup classes that override it call
  /// it.
  void OnCreate() override;

  Callback onOpen;
  Callback onClose;
  /// Played when the popup starts opening, if the template names one ("openSound": "Audio/popup").
  std::shared_ptr<const engine::AudioClip> openSound;

 protected:
  void IsInitialized(bool value) { _isInitialized = value; }
  /// Names the object after the popup's class, the name its template is stored under. Run when the component
  /// is attached to an object.
  virtual void Reset();

  engine::Ref<engine::Animator> animator;

 private:
  void FireTrigger(const char* trigger);
  void PlayOpenSound();

  Callback _onOpenPrivate;
  Callback _onClosePrivate;
  bool _isInitialized = false;
};

}  // namespace velmora
