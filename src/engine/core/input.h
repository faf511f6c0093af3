// Input of the current frame: the primary pointer (mouse and touch drive the same one) and keyboard events.
// The App writes it at the start of each frame; the UI event system and game code read it.
// Positions are device pixels from the top-left of the output, like drawing.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct InputEvent {
  // FocusLost: the program lost the player's attention (focus gone, minimised, sent to the background, a
  // hidden browser tab); games pause on it.
  // Scroll: a mouse wheel (or a touchpad's two-finger swipe) over `position`.
  enum class Type {
    PointerDown,
    PointerMove,
    PointerUp,
    PointerCancel,
    KeyDown,
    Text,
    Quit,
    FocusLost,
    Scroll
  };
  Type type = Type::PointerMove;
  Vec2 position;     // device pixels from the top-left (pointer and scroll events)
  int key = 0;       // KeyCode (key events)
  std::string text;  // UTF-8 (text events)
  Vec2 scroll{};     // wheel notches (scroll events); y > 0 turns the wheel away from the player
};

enum KeyCode : int {
  kKeyNone = 0,
  kKeyReturn = 13,
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyBackspace = 8,
  kKeyDelete = 127,
  kKeyLeft = 1001,
  kKeyRight = 1002,
  kKeyUp = 1003,
  kKeyDown = 1004,
  kKeyTab = 9,
  kKeyHome = 1005,
  kKeyEnd = 1006
};

struct InputState {
  std::vector<InputEvent> events;  // this frame's, in arrival order
  Vec2 pointerPosition;
  bool pointerPressed = false;
};

class Input {
 public:
  static const std::vector<InputEvent>& Events();
  static Vec2 PointerPosition();
  static bool PointerPressed();
  /// Replaces this frame's events (the App calls it once per frame; tests may call it to script input).
  static void Feed(std::vector<InputEvent> events);
};

}  // namespace engine
