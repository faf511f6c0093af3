// NullRenderDevice: a device that draws nothing. Drawing code walked into it does all its work but the
// pixels — collecting, sorting, projecting, batching, and checking pictures and fonts (a picture is decoded
// once, small; a font is opened) — for measuring that work alone, or for checking a scene's drawing without
// a surface. Its size follows the device it stands in for.
#pragma once

#include <memory>
#include <optional>

#include "engine/render/render_device.h"

namespace engine {

class NullRenderDevice final : public RenderDevice {
 public:
  /// `standsFor` gives the size and must outlive this device.
  explicit NullRenderDevice(const RenderDevice& standsFor) : _standsFor(standsFor) {}

  bool Draws() const override { return false; }
  int Width() const override { return _viewport ? static_cast<int>(_viewport->width) : _standsFor.Width(); }
  int Height() const override {
    return _viewport ? static_cast<int>(_viewport->height) : _standsFor.Height();
  }
  void SetViewport(const Rect* pixels) override {
    _viewport = pixels ? std::optional<Rect>(*pixels) : std::nullopt;
  }
  void Clear(Color) override {}
  void DrawTriangles(const Texture*, const Vertex*, int) override {}
  void CopyTexture(const Texture&, const Rect&, const Rect&) override {}
  void SetClip(const Rect*) override {}
  /// A texture of that size with no pixels; `rgba` may be null.
  std::unique_ptr<Texture> CreateTexture(int width, int height, const uint8_t* rgba) override;
  bool ReadPixels(std::vector<uint8_t>&) override { return false; }
  void Present() override {}

 private:
  const RenderDevice& _standsFor;
  std::optional<Rect> _viewport;  // the drawing area, as the device it stands in for would have it
};

}  // namespace engine
