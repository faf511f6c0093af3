// WorldDrawable: what the camera draws. A component that shows something in the world implements it; the
// camera collects the active ones each frame, sorts them by SortingOrder (then by creation order) and calls
// DrawWorld with the transform from world units to device pixels. Drawing reads state; it never changes it.
#pragma once

#include "engine/core/math.h"
#include "engine/render/render_device.h"

namespace engine {

struct WorldDrawContext {
  RenderDevice& device;
  Mat4 worldToPixels;     // world point → device pixels (x right, y down), z ignored
  float pixelsPerUnit;    // device pixels per world unit at this camera's zoom
  Vec2 Project(Vec3 world) const { return worldToPixels.MultiplyPoint(world).XY(); }
};

class WorldDrawable {
 public:
  virtual ~WorldDrawable() = default;
  virtual int SortingOrder() const = 0;
  virtual void DrawWorld(const WorldDrawContext& context) = 0;
};

}  // namespace engine
