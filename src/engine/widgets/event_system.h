// EventSystem: routes the frame's pointer and keyboard input to UI widgets. It is implicit — one per World,
// in its Statics — and the App runs it once a frame, in the input phase, before any hook.
//
// Hit-testing: root canvases from the highest drawing order down; inside a canvas the last-drawn raycast
// target first; RectMasks clip hits as they clip drawing. One primary pointer (mouse and touch alike):
//   down → [begin-drag once past the drag threshold → drag per movement] → up → click (released over the
//   object that took the press, with no drag in between) → end-drag.
// A cancel (focus lost) releases like an up but never clicks. Keys go to the selected widget: text and
// editing keys to a text input handler, Enter or Space as a submit, Tab moves the selection.
#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/pointer_events.h"

namespace engine {

class EventSystem {
 public:
  /// The current World's event system.
  static EventSystem& Current();

  /// Routes `events` (device pixels from the top-left, as Input delivers them).
  void Process(const std::vector<InputEvent>& events);

  /// The topmost raycast target at `screenPoint` (pixels from the bottom-left), or null.
  SceneObject* Raycast(Vec2 screenPoint) const;
  /// Movement, in device pixels, that turns a press into a drag: 10 reference pixels at this screen's scale.
  static float DragThreshold();
  /// The primary pointer's position in screen pixels from the bottom-left.
  static Vec2 PointerPosition();
  /// The state of the primary pointer's current (or last) press.
  const PointerEventData& Pointer() const { return _pointer; }
  bool IsPointerOverUi() const { return static_cast<bool>(_pointer.pointerCurrent); }

  SceneObject* Selected() const { return _selected.Get(); }
  /// Selects `object` (or nothing), telling the old and the new selection.
  void SetSelected(SceneObject* object);

  /// The object at or above `start` with an active, enabled component of handler type H.
  template <class H>
  static SceneObject* FindHandler(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->Parent())
      for (const auto& c : o->Components())
        if (As<H>(c.get()) && c->IsActiveAndEnabled()) return o;
    return nullptr;
  }
  /// Calls `fn(handler)` on every active, enabled H of `target`; false when it had none.
  template <class H, class F>
  static bool Execute(SceneObject* target, F&& fn) {
    if (!target) return false;
    // A handler may destroy its neighbours; the Refs skip them. An object has a handler or two of a kind:
    // they are kept in place, without allocating, up to a few.
    constexpr size_t kInPlace = 4;
    std::array<Ref<Component>, kInPlace> inPlace;
    std::vector<Ref<Component>> more;
    size_t count = 0;
    for (const auto& c : target->Components())
      if (As<H>(c.get()) && c->IsActiveAndEnabled()) {
        if (count < kInPlace)
          inPlace[count] = c.get();
        else
          more.emplace_back(c.get());
        ++count;
      }
    for (size_t i = 0; i < count; ++i) {
      const Ref<Component>& r = i < kInPlace ? inPlace[i] : more[i - kInPlace];
      if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) fn(*As<H>(c));
    }
    return count > 0;
  }

 private:
  void Press(Vec2 screen);
  void Move(Vec2 screen);
  void Release(Vec2 screen, bool canceled);
  void Key(int key);
  void TextInput(std::string_view text);
  void SelectNext();
  Vec2 ToScreen(Vec2 device) const;

  PointerEventData _pointer;
  bool _pressed = false;
  // Kept between raycasts so that routing an event allocates nothing.
  mutable std::vector<Canvas*> _canvases;
  mutable std::vector<UiDrawItem> _items;
  Ref<SceneObject> _selected;
};

}  // namespace engine
