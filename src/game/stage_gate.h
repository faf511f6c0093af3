// StageKey and StageGate: a key that opens gates. A gate is solid terrain (its colliders on its object and
// children) until a key that names it is collected; then the gate is gone for the rest of the attempt. The
// key sits, like an apple's ItemObject, on the child that carries the trigger collider, and the whole key
// (its parent) is hidden when the rabbit touches it. Keys are not apples: they give no life and no star.
//
// No soft-locks: a rabbit standing on a gate when it opens falls from where it stood, and a rabbit brought
// back after such a fall is put where it last stood on fixed ground, never on the vanished gate. A retry
// places the stage again, keys and gates and all.
#pragma once

#include <vector>

#include "engine/assets/fields.h"
#include "engine/core/component.h"

namespace engine {
class Collider;
}

namespace velmora {

class StageGate : public engine::Component {
 public:
  /// The gate a collider belongs to (on its object or an ancestor), if any.
  static StageGate* Of(const engine::Collider& collider);
  bool IsOpen() const { return _open; }
  /// Removes the gate: its object and everything under it stop being drawn and touched.
  void Open();

  static void Describe(engine::Fields&) {}

 private:
  bool _open = false;
};

class StageKey : public engine::Component {
 public:
  /// The gates this key opens.
  std::vector<engine::Ref<StageGate>> gates;

  bool IsCollected() const { return _collected; }
  /// Hides the key and opens its gates; a second touch does nothing.
  void Collect();

  static void Describe(engine::Fields& f) { f("gates", &StageKey::gates); }

 private:
  bool _collected = false;
};

}  // namespace velmora
