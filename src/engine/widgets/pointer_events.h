// Pointer and keyboard events of the UI, and the handler interfaces a component derives from to receive them.
// The EventSystem sends each event to the components of the object under the pointer, or of its nearest
// ancestor that handles that kind of event. Handlers run inside the frame's input phase; they may change or
// destroy objects freely.
#pragma once

#include <string_view>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {

struct BaseEventData {
  Ref<SceneObject> selectedObject;  // the selected widget when the event was sent
};

struct PointerEventData : BaseEventData {
  Vec2 position;                    // screen pixels from the bottom-left
  Vec2 pressPosition;               // where the press began
  Vec2 delta;                       // movement since the previous pointer event, pixels
  bool dragging = false;            // a drag has begun (the pointer moved past the drag threshold)
  bool eligibleForClick = false;    // a release now would click
  bool canceled = false;            // ended by a cancel (focus lost), not a release
  Ref<SceneObject> pointerPress;    // the object that took the press
  Ref<SceneObject> pointerDrag;     // the object that receives the drag events
  Ref<SceneObject> pointerCurrent;  // the raycast target under the pointer
  Vec2 scrollDelta;                 // wheel notches of a scroll event; y > 0 turned away from the player
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};
/// Sent to the object that took the press, wherever the pointer is released.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};
/// Sent on a release over the object that took the press, unless a drag began in between.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};
/// Sent to the drag target at the press, before any drag (a scroll view stops its fling here).
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(const PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};
/// Sent for every movement of the pointer while dragging.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& eventData) = 0;
};
/// Sent at the release (or cancel) that ends a drag, after the pointer-up.
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};
/// A mouse wheel turned over the object (or its descendants).
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& eventData) = 0;
};
/// Enter or Space on the selected widget.
class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit(const BaseEventData& eventData) = 0;
};
/// Widgets that can be selected (by a press or with Tab) and so receive submit and keyboard input.
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(const BaseEventData&) {}
  virtual void OnDeselect(const BaseEventData&) {}
  /// Tab skips widgets that say no (a disabled button).
  virtual bool CanSelect() const { return true; }
};
/// The selected widget gets keys and text before the event system interprets them.
class ITextInputHandler {
 public:
  virtual ~ITextInputHandler() = default;
  /// True when the key was used (Enter in an input field is not also a submit).
  virtual bool OnKeyInput(int key) = 0;
  virtual void OnTextInput(std::string_view utf8) = 0;
};

}  // namespace engine
