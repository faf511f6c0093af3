// Sprite: a picture asset ("Sprites/apple" → assets/Sprites/apple.svg or .png). SVG pictures are rasterised
// at the pixel size they are drawn at (rounded up to a size step so that a zooming camera does not
// re-rasterise every frame) and cached per device and size; PNG pictures load once at their own size. Owned
// by Resources; textures live as long as the sprite and the device that made them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_device.h"

namespace engine {

class Sprite {
 public:
  static std::shared_ptr<Sprite> LoadAsset(const std::string& path, std::string& error);
  /// A sprite from in-memory RGBA pixels (generated pictures, tests).
  static std::shared_ptr<Sprite> FromPixels(std::string name, int width, int height,
                                            std::vector<uint8_t> rgba);

  const std::string& Path() const { return _path; }
  /// Natural size in pixels (the SVG's width and height, or the PNG's).
  Vec2 Size() const { return _size; }
  float Aspect() const { return _size.y > 0 ? _size.x / _size.y : 1.0f; }
  bool IsVector() const { return !_svg.empty(); }

  /// A texture for drawing the whole picture about `pixelWidth` × `pixelHeight` device pixels large.
  /// Returns null (after one error line) if the picture cannot be rasterised.
  const Texture* TextureFor(RenderDevice& device, float pixelWidth, float pixelHeight) const;
  /// A texture rasterised at exactly `width` × `height` pixels (vector pictures; bitmaps keep their size),
  /// for pictures drawn 1:1 every frame such as a full-screen background, which the software renderer then
  /// copies without scaling.
  const Texture* TextureExact(RenderDevice& device, int width, int height) const;

 private:
  std::string _path;
  Vec2 _size;
  std::string _svg;              // source text of a vector picture
  std::vector<uint8_t> _pixels;  // RGBA of a bitmap picture
  struct Key {
    const RenderDevice* device;
    int width, height;
    bool operator<(const Key& o) const {
      return device != o.device ? device < o.device : width != o.width ? width < o.width : height < o.height;
    }
  };
  /// Whether the picture decodes (vector pictures are tried once, small); false after one error line.
  bool Decodes() const;

  mutable std::map<Key, std::unique_ptr<Texture>> _textures;
  mutable bool _failed = false;
  mutable bool _decodes = false;      // a vector picture has been rasterised once
  mutable long long _madeAt = -1000;  // the frame its last texture was made on a device that draws
};

/// Rasterising new pictures spread over frames while a loading cover hides the world: a frame that has made
/// its share of new textures draws the rest from a texture of another size, or leaves them out, and they are
/// made in the frames after. Per World (Statics); the App calls BeginFrame as each frame starts.
class Rasterising {
 public:
  static void BeginFrame();
  /// On while something covers the world, so that a picture drawn a few frames late is never seen.
  static void Spread(bool on);
  /// Whether the last frame drawn left pictures for later: the cover should stay up a frame longer.
  static bool Behind();

 private:
  friend class Sprite;
  /// Whether a new texture of `pixels` may be made on `device` this frame; counts it if so.
  static bool MayMake(const RenderDevice& device, long long pixels);
  /// Frames begun in this World.
  static long long Frame();
};

/// Draws a textured quad: `corners` in device pixels (bottom-left, bottom-right, top-right, top-left of the
/// picture), `uv` the part of the texture (0..1, y down), `color` multiplied in. Texture null draws flat
/// colour.
void DrawQuad(RenderDevice& device, const Texture* texture, const Vec2 corners[4], Color color,
              Rect uv = {0, 0, 1, 1});
/// The triangles of such a quad, appended to `out` for batching several quads of one texture into one draw.
/// A negative uv width or height mirrors the picture.
void AppendQuad(std::vector<Vertex>& out, const Vec2 corners[4], Color color, Rect uv = {0, 0, 1, 1});

}  // namespace engine
