/*
 * Turns a frame's input events into calls on UI handler components. Process converts device
 * positions to screen positions and passes presses, moves, releases, keys and text to a step each;
 * scrolling is dealt with on the spot. The pointer steps share _pointer, which a press resets and
 * later steps update, and _pressed, which tells a held pointer from a hovering one. Handlers are
 * found by climbing from the hit object through its parents, so pressing a label inside a button
 * reaches the button.
 */
#include "engine/widgets/event_system.h"

#include <algorithm>

#include "engine/core/screen.h"
#include "engine/core/statics.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"

namespace engine {

EventSystem& EventSystem::Current() { return Statics<EventSystem>(); }

float EventSystem::DragThreshold() {
  // ScaleFor runs with its default 1080 × 1920 reference, so a canvas's own referenceResolution
  // has no effect here. On a 2160 × 3840 screen the scale is 2 and the threshold 20 pixels.
  return 10.0f * Canvas::ScaleFor(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

Vec2 EventSystem::PointerPosition() {
  Vec2 p = Input::PointerPosition();
  // Input counts y from the top, canvases from the bottom: on a screen 1920 pixels high, y 100
  // becomes 1820.
  return {p.x, static_cast<float>(Screen::Height()) - p.y};
}

Vec2 EventSystem::ToScreen(Vec2 device) const {
  return {device.x, static_cast<float>(Screen::Height()) - device.y};
}

// Collect lists items in drawing order, so both loops run backwards and the first hit is the
// topmost. The result is the graphic's own object, which may have no handler; callers climb from
// it with FindHandler.
SceneObject* EventSystem::Raycast(Vec2 screenPoint) const {
  std::vector<UiDrawItem>& items = _items;
  Canvas::RootsInDrawingOrder(_canvases);
  for (auto it = _canvases.rbegin(); it != _canvases.rend(); ++it) {
    items.clear();
    (*it)->Collect(items);
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
      if (!item->graphic->raycastTarget || !item->raycastable) continue;
      if (item->clipped && !item->clip.Contains(screenPoint)) continue;
      if (item->graphic->Raycast(item->frame, screenPoint)) return &item->graphic->Object();
    }
  }
  return nullptr;
}

void EventSystem::Process(const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) {
    switch (e.type) {
      case InputEvent::Type::PointerDown:
        Press(ToScreen(e.position));
        break;
      case InputEvent::Type::PointerMove:
        Move(ToScreen(e.position));
        break;
      case InputEvent::Type::PointerUp:
        Release(ToScreen(e.position), false);
        break;
      case InputEvent::Type::PointerCancel:
        Release(ToScreen(e.position), true);
        break;
      case InputEvent::Type::KeyDown:
        Key(e.key);
        break;
      case InputEvent::Type::Text:
        TextInput(e.text);
        break;
      case InputEvent::Type::Scroll: {
        // A scroll has event data of its own, so turning the wheel during a press leaves the drag
        // state in _pointer alone.
        PointerEventData data;
        data.position = data.pressPosition = ToScreen(e.position);
        data.scrollDelta = e.scroll;
        data.pointerCurrent = Raycast(data.position);
        Execute<IScrollHandler>(FindHandler<IScrollHandler>(data.pointerCurrent.Get()),
                                [&](IScrollHandler& h) { h.OnScroll(data); });
        break;
      }
      default:
        break;
    }
  }
}

void EventSystem::SetSelected(SceneObject* object) {
  SceneObject* old = _selected.Get();
  if (old == object) return;
  // Stored before the handlers run, so OnDeselect already sees the new selection through
  // Selected().
  _selected = object;
  BaseEventData data{_selected};
  Execute<ISelectHandler>(old, [&](ISelectHandler& h) { h.OnDeselect(data); });
  Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(data); });
}

void EventSystem::Press(Vec2 screen) {
  // Ending the old press as canceled sends its widget OnPointerUp, and OnEndDrag if it was
  // dragging, before _pointer is reset.
  if (_pressed) Release(_pointer.position, true);  // a press whose release never came
  SceneObject* hit = Raycast(screen);
  _pointer = PointerEventData{};
  _pointer.position = _pointer.pressPosition = screen;
  _pointer.eligibleForClick = true;
  _pointer.pointerCurrent = hit;
  _pressed = true;

  // Pressing anything (or nothing) moves the selection there, as a press on empty space ends an edit.
  SceneObject* select = FindHandler<ISelectHandler>(hit);
  // If no handler of the object accepts selection, the selection is cleared; the search does not
  // go on to a parent.
  if (select) {
    bool selectable = false;
    Execute<ISelectHandler>(select, [&](ISelectHandler& h) { selectable = selectable || h.CanSelect(); });
    if (!selectable) select = nullptr;
  }
  SetSelected(select);
  _pointer.selectedObject = _selected;

  SceneObject* press = FindHandler<IPointerDownHandler>(hit);
  // The down handler has priority. If a child handles only the down and its parent the click, the
  // child takes the press and no click follows.
  _pointer.pointerPress = press ? press : FindHandler<IPointerClickHandler>(hit);
  _pointer.pointerDrag = FindHandler<IDragHandler>(hit);
  if (press) Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(_pointer); });
  Execute<IInitializePotentialDragHandler>(
      _pointer.pointerDrag.Get(),
      [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(_pointer); });
}

void EventSystem::Move(Vec2 screen) {
  _pointer.delta = screen - _pointer.position;
  _pointer.position = screen;
  if (!_pressed) {
    _pointer.pointerCurrent = Raycast(screen);
    return;
  }
  _pointer.pointerCurrent = Raycast(screen);
  SceneObject* drag = _pointer.pointerDrag.Get();
  if (!drag) return;
  if (!_pointer.dragging) {
    float threshold = DragThreshold();
    // Squared lengths avoid a square root. With a threshold of 10, a move of (6, 7) gives 85 and
    // is still a press; (6, 8) gives 100 and starts the drag. Distance is taken from the press
    // position, so slow movement adds up.
    if ((screen - _pointer.pressPosition).SqrMagnitude() < threshold * threshold) return;
    _pointer.dragging = true;
    _pointer.eligibleForClick = false;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(_pointer); });
    // A drag handled elsewhere (a list under a button) takes the pointer from the pressed widget.
    SceneObject* press = _pointer.pointerPress.Get();
    if (press && press != drag) {
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(_pointer); });
      _pointer.pointerPress = nullptr;
    }
  }
  // The move that starts a drag also gets here, so OnBeginDrag is followed by OnDrag in the same
  // event. The target is read again because OnBeginDrag may have changed it.
  if (_pointer.delta.x != 0 || _pointer.delta.y != 0)
    Execute<IDragHandler>(_pointer.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(_pointer); });
}

void EventSystem::Release(Vec2 screen, bool canceled) {
  if (!_pressed) return;
  // Cleared before any handler runs, so a Release begun inside one returns at once.
  _pressed = false;
  _pointer.delta = screen - _pointer.position;
  _pointer.position = screen;
  _pointer.canceled = canceled;
  SceneObject* hit = Raycast(screen);
  _pointer.pointerCurrent = hit;

  SceneObject* press = _pointer.pointerPress.Get();
  Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(_pointer); });
  // Compares handler objects, not graphics: pressing a button's label and releasing on its icon
  // still clicks.
  bool click =
      !canceled && _pointer.eligibleForClick && press && press == FindHandler<IPointerClickHandler>(hit);
  if (click)
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(_pointer); });
  if (_pointer.dragging)
    Execute<IEndDragHandler>(_pointer.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(_pointer); });

  _pointer.dragging = false;
  _pointer.eligibleForClick = false;
  _pointer.pointerPress = nullptr;
  _pointer.pointerDrag = nullptr;
}

void EventSystem::Key(int key) {
  SceneObject* selected = _selected.Get();
  // A widget hidden while selected must not receive keys, so it is deselected first.
  if (selected && !selected->ActiveInHierarchy()) {
    SetSelected(nullptr);
    selected = nullptr;
  }
  bool used = false;
  // OnKeyInput stands left of the || so that each handler gets the key even after another has used
  // it.
  Execute<ITextInputHandler>(selected, [&](ITextInputHandler& h) { used = h.OnKeyInput(key) || used; });
  if (used) return;
  if (key == kKeyTab) {
    SelectNext();
  } else if ((key == kKeyReturn || key == kKeySpace) && selected) {
    BaseEventData data{_selected};
    Execute<ISubmitHandler>(selected, [&](ISubmitHandler& h) { h.OnSubmit(data); });
  }
}

void EventSystem::TextInput(std::string_view text) {
  Execute<ITextInputHandler>(_selected.Get(), [&](ITextInputHandler& h) { h.OnTextInput(text); });
}

void EventSystem::SelectNext() {
  // Widgets in drawing order (the order a reader's eye follows down the canvases), each once.
  std::vector<SceneObject*> order;
  std::vector<UiDrawItem> items;
  for (Canvas* canvas : Canvas::RootsInDrawingOrder()) {
    items.clear();
    canvas->Collect(items);
    for (const UiDrawItem& item : items) {
      if (!item.raycastable) continue;  // a hidden or pass-through group is not part of the tab order
      SceneObject* o = FindHandler<ISelectHandler>(&item.graphic->Object());
      if (!o || std::find(order.begin(), order.end(), o) != order.end()) continue;
      bool selectable = false;
      Execute<ISelectHandler>(o, [&](ISelectHandler& h) { selectable = selectable || h.CanSelect(); });
      if (selectable) order.push_back(o);
    }
  }
  if (order.empty()) return;
  auto it = std::find(order.begin(), order.end(), _selected.Get());
  // Moves one on and wraps: with A, B and C, C leads to A. No selection, or one outside the list,
  // also starts at A.
  SetSelected(it == order.end() || ++it == order.end() ? order.front() : *it);
}

}  // namespace engine
