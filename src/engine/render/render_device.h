// RenderDevice: the one interface over drawing. Textured or coloured triangles in device pixels (origin at
// the top-left), a clip rectangle, clear, present, and reading the pixels back (screenshots and pixel tests).
// The SDL platform's implementation serves both a window and an off-screen surface, so headless runs draw
// exactly as the window does. Owned by the App's platform; everything drawn goes through the current World's
// device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Vertex {
  Vec2 position;  // device pixels from the top-left
  Color color;    // multiplies the texture (straight alpha)
  Vec2 uv;        // 0..1 across the texture
};

/// A picture uploaded to the device. Destroy it before its device.
class Texture {
 public:
  virtual ~Texture() = default;
  int Width() const { return _width; }
  int Height() const { return _height; }
  /// Every pixel fully opaque: drawn 1:1 it hides whatever lies under it.
  bool Opaque() const { return _opaque; }

 protected:
  Texture(int w, int h, bool opaque = false) : _width(w), _height(h), _opaque(opaque) {}
  void Opaque(bool opaque) { _opaque = opaque; }

 private:
  int _width, _height;
  bool _opaque;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  /// False for a device that only walks the drawing code (NullRenderDevice): pictures and fonts are checked
  /// there, not rasterised.
  virtual bool Draws() const { return true; }

  /// Size of the drawing area in real pixels: the viewport while one is set, else the whole output (on a
  /// HiDPI window, larger than the window size).
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  /// Makes `pixels` (whole pixels of the output, from its top-left) the drawing area: everything drawn after
  /// it, clip rectangles included, is placed from the area's top-left corner and cut at its edges, and Clear
  /// fills only the area. Null makes the whole output the drawing area again.
  virtual void SetViewport(const Rect* pixels) = 0;
  /// Fills the drawing area with `color`.
  virtual void Clear(Color color) = 0;
  /// Draws `count` vertices as a triangle list (count divisible by 3); `texture` null draws flat colour.
  virtual void DrawTriangles(const Texture* texture, const Vertex* vertices, int count) = 0;
  /// Copies the `source` pixels of `texture` onto `target` (device pixels), unrotated and untinted: the fast
  /// path for pictures that cover the output, such as a background.
  virtual void CopyTexture(const Texture& texture, const Rect& source, const Rect& target) = 0;
  /// Limits drawing to `pixels` (device pixels from the top-left); null removes the limit.
  virtual void SetClip(const Rect* pixels) = 0;
  /// Uploads straight-alpha RGBA8 pixels, rows top to bottom.
  virtual std::unique_ptr<Texture> CreateTexture(int width, int height, const uint8_t* rgba) = 0;
  /// Reads what has been drawn since Clear, as RGBA8 rows top to bottom. Call before Present, with no
  /// viewport set: it reads the whole output.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba) = 0;
  virtual void Present() = 0;

  /// Keeps a copy of the drawing area as drawn so far (the still part of a frame, kept while nothing in it
  /// changes). False where the device cannot keep one; nothing is drawn either way.
  virtual bool KeepArea() { return false; }
  /// Puts the kept copy back over the drawing area, pixel for pixel as it was kept. False, with nothing
  /// drawn, when nothing is kept or the drawing area has moved or changed size since.
  virtual bool RestoreArea() { return false; }

  /// Layers: what is drawn between BeginLayer and EndLayer (in the same coordinates and clip rectangles as
  /// ever) goes into a picture instead, transparent where nothing was drawn, and the drawing area is left as
  /// it was. EndLayer puts the picture in `picture` as a texture with straight alpha, cut to what was drawn
  /// (reusing the texture there when it has the size, or when `placed` comes in as a rectangle of its size
  /// that holds all that was drawn: the picture then covers that rectangle), and sets `placed` to where it
  /// lies (device pixels of the drawing area); `picture` is null when nothing was drawn. Drawn there 1:1,
  /// it shows what drawing directly would have shown (within rounding); faded, it fades the whole as one
  /// piece. BeginLayer is false where the device has no layers (the caller then draws directly); layers do
  /// not nest. `keepArea` false says that whatever the drawing area shows now will be drawn over before it
  /// is seen, so the device need not put it back (a layer made before the frame's drawing starts).
  virtual bool BeginLayer(bool keepArea = true) {
    (void)keepArea;
    return false;
  }
  /// Makes `picture` ready, ahead of the EndLayer it is handed to, as a texture of `placed`'s size (device
  /// pixels of the drawing area, whole numbers): EndLayer then fills it in place of making one, as long as
  /// what is drawn lies within `placed`. Making a large texture costs as much as drawing much of a frame;
  /// a frame with time to spare can take that. Does nothing where the device has no layers.
  virtual void ReadyLayer(std::unique_ptr<Texture>& picture, const Rect& placed) {
    (void)picture, (void)placed;
  }
  virtual void EndLayer(std::unique_ptr<Texture>& picture, Rect& placed) {
    picture.reset();
    placed = {};
  }

  /// Writes the current drawing to a PNG file. Call before Present.
  bool SavePng(const std::string& file);
};

/// Saves RGBA8 rows as a PNG; false (and one error line) on failure.
bool SavePngFile(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
