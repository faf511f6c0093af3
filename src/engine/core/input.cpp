/*
 * Keeps the frame's events and the primary pointer in the current World's statics: Feed swaps in
 * the new list and replays it in order, and the getters read the result.
 */
#include "engine/core/input.h"

#include "engine/core/statics.h"

namespace engine {

const std::vector<InputEvent>& Input::Events() { return Statics<InputState>().events; }
Vec2 Input::PointerPosition() { return Statics<InputState>().pointerPosition; }
bool Input::PointerPressed() { return Statics<InputState>().pointerPressed; }

void Input::Feed(std::vector<InputEvent> events) {
  InputState& s = Statics<InputState>();
  s.events = std::move(events);
  // Pressed state and position carry over between frames until a pointer event changes them. A
  // down and an up in one batch leave the flag false, so such a tap shows only in Events().
  for (const InputEvent& e : s.events) {
    switch (e.type) {
      case InputEvent::Type::PointerDown:
        s.pointerPressed = true;
        s.pointerPosition = e.position;
        break;
      case InputEvent::Type::PointerMove:
        s.pointerPosition = e.position;
        break;
      case InputEvent::Type::PointerUp:
      case InputEvent::Type::PointerCancel:
        s.pointerPressed = false;
        s.pointerPosition = e.position;
        break;
      default:
        break;
    }
  }
}

}  // namespace engine
