// Sprite: a picture asset ("Sprites/apple" → assets/Sprites/apple.svg or .png). SVG pictures are rasterised
// at the pixel size they are drawn at (rounded up to a size step so that a zooming camera does not
// re-rasterise every frame, except a picture covering about the whole output, made at exactly its size) and
// cached per device and size; PNG pictures load once at their own size. Owned by Resources; textures live as
// long as the sprite and the device that made them.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_device.h"

namespace engine {

class Sprite : public std::enable_shared_from_this<Sprite> {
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

  /// Starts rasterising the picture for a first draw about `pixelWidth` × `pixelHeight` device pixels large
  /// (the size TextureFor will ask for), on a worker thread where the platform has threads, while the frame
  /// draws for real. The draw that first wants that size hands the pixels to its device, waiting for the
  /// worker if it is not done, so what a frame shows never depends on the worker's pace. Does nothing where
  /// there are no threads, for bitmaps, or if that size is already made or started.
  void Prepare(float pixelWidth, float pixelHeight) const;
  /// Counts the changes to this picture's textures (one made, handed to a device, or first drawn after
  /// being handed over): what a draw of it is given can differ only across such a change, so pixels kept
  /// from before one may be stale.
  uint64_t Changes() const { return _changes; }
  /// How many rasters Prepare started are still waiting for the draw that wants their size.
  size_t PendingRasters() const { return _rasters.size(); }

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
  /// The texture size TextureFor uses for a vector picture drawn about `pixelWidth` × `pixelHeight` on an
  /// output of `outputPixels` (0: unknown): a size step, or exactly the drawn size for a full-screen one.
  void VectorSize(float pixelWidth, float pixelHeight, double outputPixels, int& width, int& height) const;
  /// Starts rasterising at exactly `width` × `height` on a worker (threaded platforms only).
  void StartRaster(int width, int height) const;
  /// The texture on `device` from the raster started at `width` × `height`, waiting for it; null after one
  /// error line if it failed.
  const Texture* FinishRaster(RenderDevice& device, int width, int height) const;

  /// Gives `device` the textures of rasters that are finished and past their lead, without waiting.
  void HandOverFinished(RenderDevice& device) const;
  /// Whether the texture at `key` is one handed over and not yet drawn: until then it is treated as still
  /// rasterising, so that what a frame draws never depends on whether a worker was done in time.
  bool Waiting(const Key& key) const { return _handedOver.count(key) > 0; }
  friend class Rasterising;

  struct RasterJob;
  /// Rasters started and not yet handed to a device, by size.
  mutable std::map<std::pair<int, int>, std::shared_ptr<RasterJob>> _rasters;

  mutable std::map<Key, std::unique_ptr<Texture>> _textures;
  mutable std::set<Key> _handedOver;
  mutable bool _failed = false;
  mutable bool _decodes = false;      // a vector picture has been rasterised once
  mutable long long _madeAt = -1000;  // the frame its last texture was made on a device that draws
  mutable uint64_t _changes = 0;
};

/// Rasterising new pictures spread over frames while a loading cover hides the world: a frame that has made
/// its share of new textures draws the rest from a texture of another size, or leaves them out, and they are
/// made in the frames after. Per World (Statics); the App calls BeginFrame as each frame starts.
class Rasterising {
 public:
  static void BeginFrame();
  /// On while something covers the world, so that a picture drawn a few frames late is never seen. Where
  /// there are threads, vector pictures are then rasterised on workers and drawn from a few frames later.
  static void Spread(bool on);
  /// The size of the output frames draw to (the App sets it as each frame starts), for pictures prepared
  /// away from a device: one that covers about all of it is made at exactly its drawn size.
  static void Output(int width, int height);
  /// On where frames may go undrawn (headless runs): they skip drawing altogether, so a vector picture is
  /// tried once, small, as it loads, and one that cannot be rasterised is reported then, once.
  static void CheckAtLoad(bool on);
  static bool CheckingAtLoad();
  /// Whether this frame draws for real (the App sets it as each frame starts): pictures are prepared ahead
  /// only for frames that will show them.
  static void Drawing(bool on);
  static bool Drawing();
  /// Whether pictures can be rasterised on worker threads on this platform.
  static bool Threaded();
  /// Whether the last frame drawn left pictures for later: the cover should stay up a frame longer.
  static bool Behind();
  /// Gives `device` the pixels of pictures prepared ahead (Sprite::Prepare) whose workers are done and whose
  /// lead has passed, so that the frame that first draws one does not upload it. The App calls it in frames
  /// that draw; what any frame shows stays the same whether a worker was done in time or not.
  static void HandOver(RenderDevice& device);

 private:
  friend class Sprite;
  /// Whether a new texture of `pixels` may be made on `device` this frame; counts it if so.
  static bool MayMake(const RenderDevice& device, long long pixels);
  /// Frames begun in this World.
  static long long Frame();
  static bool Spreading();
  /// Whether a picture of `pixels` whose raster started on frame `started` is still to be left for a later
  /// frame (while spreading, for a few frames, more for a larger one); counts it as left if so.
  static bool Early(long long started, long long pixels);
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
