// DebugObject: marks an object that exists only in development builds (the debug button, test panels).
// Anywhere else the object removes itself as soon as it is created, so players never see it.
#pragma once

#include "engine/core/component.h"

namespace velmora {

class DebugObject : public engine::Component {
 public:
  void OnCreate() override;
};

}  // namespace velmora
