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

  /// Writes the current drawing to a PNG file. Call before Present.
  bool SavePng(const std::string& file);
};

/// Saves RGBA8 rows as a PNG; false (and one error line) on failure.
bool SavePngFile(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
