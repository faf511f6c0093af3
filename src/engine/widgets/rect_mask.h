// RectMask: clips the drawing and the pointer hits of its object's descendants to its rectangle, through the
// device clip rectangle (the bounds of the rectangle on screen). Masks nest by intersection. The canvas pass
// reads it; it has no behaviour of its own.
#pragma once

#include "engine/core/component.h"

namespace engine {

class RectMask : public Component {
 public:
  static void Describe(Fields&) {}
};

}  // namespace engine
