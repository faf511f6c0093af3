// WorldDrawable: what the camera draws. A component that shows something in the world derives from it and
// joins the World's draw list while it is active (JoinDrawList in OnActivate, LeaveDrawList in OnDeactivate),
// so a frame finds its drawables without walking the scene. The camera sorts the list by SortingOrder, then
// by the order in which the drawables first joined, and calls DrawWorld with the transform from world units
// to device pixels. Drawing reads state; it never changes game state.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_device.h"

namespace engine {

struct WorldDrawContext {
  RenderDevice& device;
  Mat4 worldToPixels;   // world point → device pixels (x right, y down), z ignored
  float pixelsPerUnit;  // device pixels per world unit at this camera's zoom
  Rect viewPixels;      // the device area drawn into, for skipping what lies outside it
  Vec2 Project(Vec3 world) const { return worldToPixels.MultiplyPoint(world).XY(); }
};

class WorldDrawable {
 public:
  virtual ~WorldDrawable();
  virtual int SortingOrder() const = 0;
  virtual void DrawWorld(const WorldDrawContext& context) = 0;
  /// A digest of everything DrawWorld reads, so that the camera can keep what it drew while the digest
  /// holds still; false for a drawable whose look can change without it (the default), which is drawn
  /// anew every frame.
  virtual bool LookStamp(uint64_t& stamp) const {
    (void)stamp;
    return false;
  }

  /// Position among drawables of the same order: the order in which they first joined the draw list.
  uint64_t DrawSequence() const { return _sequence; }

 protected:
  void JoinDrawList();
  void LeaveDrawList();

 private:
  friend struct WorldDrawList;
  uint64_t _sequence = 0;        // 0 until the first join
  size_t _listIndex = SIZE_MAX;  // where this sits in the list while joined
};

/// Folds values into a 64-bit digest (FNV-1a over their bytes), for LookStamp.
struct LookHasher {
  uint64_t value = 14695981039346656037ull;
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  LookHasher& Add(const T& v) {
    Bytes(&v, sizeof v);
    return *this;
  }
};

/// The current World's active drawables (via Statics). Entries are unordered; the camera sorts a copy.
struct WorldDrawList {
  std::vector<WorldDrawable*> items;
  uint64_t lastSequence = 0;

  /// The current World's list.
  static WorldDrawList& Current();
  /// The items sorted for drawing: by SortingOrder, then DrawSequence.
  void Sorted(std::vector<WorldDrawable*>& out) const;
};

}  // namespace engine
