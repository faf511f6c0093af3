// What an animation clip can drive besides a Transform. Renderers implement these small interfaces (the world
// SpriteRenderer, the UI Image, a group fader, ...) so that the animation code needs no renderer header; an
// Animator finds the first component of a track's object that implements the interface the track needs.
#pragma once

#include <memory>

#include "engine/core/math.h"

namespace engine {

class Sprite;

/// A tint with alpha: "color" and "alpha" tracks read and write it.
class IColorTarget {
 public:
  virtual ~IColorTarget() = default;
  virtual engine::Color Color() const = 0;
  virtual void Color(engine::Color color) = 0;
  /// True for a target that fades everything under its object (a UI group): an "alpha" track on an object
  /// that has one drives it rather than the object's own picture.
  virtual bool FadesSubtree() const { return false; }
};

/// A swappable picture: "sprite" tracks set the frame (null hides the picture).
class ISpriteTarget {
 public:
  virtual ~ISpriteTarget() = default;
  virtual std::shared_ptr<const engine::Sprite> SpriteFrame() const = 0;
  virtual void SpriteFrame(std::shared_ptr<const engine::Sprite> sprite) = 0;
};

}  // namespace engine
