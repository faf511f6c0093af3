// CameraTarget: one object the follow camera looks at.
#pragma once

#include "engine/core/transform.h"

namespace velmora {

struct CameraTarget {
  engine::Ref<engine::Transform> transform;
};

}  // namespace velmora
