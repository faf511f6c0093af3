// Camera: the orthographic view onto the world. It sits on a scene object whose position (x, y) is the centre
// of the view; the view is axis-aligned, `OrthographicSize` world units from the centre to the top edge, and
// as wide as the output's aspect asks. The output is the whole screen (Screen::Width × Screen::Height
// pixels).
//
// Coordinates: screen points are device pixels from the BOTTOM-left corner; viewport points run 0..1 from the
// bottom-left; the z of a screen or viewport point is the distance along the view from the camera (world z −
// camera z), as common game engines keep it. Camera::Main() is what the world pass draws through.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite.h"

namespace engine {

class RenderDevice;

class Camera final : public Component {
 public:
  /// The camera tagged "MainCamera" if one is active, else the first camera to become active; null if none.
  static Camera* Main();

  /// Half the view height, in world units.
  float OrthographicSize() const { return _orthographicSize; }
  void OrthographicSize(float size);
  /// Output width ÷ height.
  float Aspect() const;
  /// Device pixels per world unit at the current size.
  float PixelsPerUnit() const;

  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;

  /// World point → pixels of a `width` × `height` target from the top-left (y down), the device's convention.
  Mat4 WorldToPixels(int width, int height) const;
  /// Clears `device` to the background colour and draws every active WorldDrawable, sorted.
  void Render(RenderDevice& device) const;
  /// Fills the device with the background picture (called by Render).
  static void DrawBackground(RenderDevice& device, const Sprite& sprite);

  void OnActivate() override;
  void OnDeactivate() override;
  static void Describe(Fields& f);

  Color backgroundColor = Color::Hex(0x87C8F0);
  /// Drawn over the background colour to fill the whole view, cropped to keep its aspect (a distant sky).
  std::shared_ptr<const Sprite> backgroundSprite;

 private:
  Vec2 ScreenSize() const;
  float HalfHeight() const;  // the size, kept positive even when authored data says otherwise

  float _orthographicSize = 5;
};

/// The active cameras of the current World (via Statics), in the order they became active.
struct CameraList {
  std::vector<Camera*> items;
  std::vector<WorldDrawable*> sortedScratch;  // reused by Render so a frame allocates nothing

  /// What a world pass drew, for keeping its still part: the background and the leading drawables whose
  /// looks held since the frame before are kept as pixels by the device and put back while they hold.
  struct Look {
    const RenderDevice* device = nullptr;
    int width = 0, height = 0;
    Mat4 worldToPixels;
    const Sprite* background = nullptr;
    Color backgroundColor;
    uint64_t backgroundChanges = 0;  // the background picture's Changes when drawn
    bool operator==(const Look& o) const;
  };
  struct Stamped {
    WorldDrawable* drawable;
    uint64_t stamp;
    bool operator==(const Stamped&) const = default;
  };
  Look last, kept;
  std::vector<Stamped>
      lastStamps;               // the leading drawables that have a look stamp, as the last frame drew them
  std::vector<Stamped> stamps;  // this frame's
  size_t keptCount = 0;         // how many leading drawables the kept pixels hold
  bool hasKept = false;
};

}  // namespace engine
