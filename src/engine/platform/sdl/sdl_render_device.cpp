// SDL_Renderer implementation of RenderDevice, for windows and off-screen surfaces alike.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cassert>
#include <optional>

#include "engine/core/log.h"
#include "engine/platform/sdl/sdl_devices.h"
#include "engine/render/render_device.h"

namespace engine {

namespace {

// Owns its SDL texture. SDL_DestroyRenderer frees the textures made by that renderer too, so these
// objects must be destroyed before their device.
class SdlTexture final : public Texture {
 public:
  SdlTexture(SDL_Texture* t, int w, int h, bool opaque) : Texture(w, h, opaque), texture(t) {}
  ~SdlTexture() override { SDL_DestroyTexture(texture); }
  SDL_Texture* texture;
};

// Draws through one SDL renderer, which it owns. Between calls the draw blend mode is BLEND:
// methods that switch it to NONE must switch it back, or later translucent shapes would overwrite
// what lies beneath them.
class SdlRenderDevice final : public RenderDevice {
 public:
  SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface) : _renderer(renderer), _surface(surface) {
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  }
  ~SdlRenderDevice() override {
    // The software renderer draws into the surface, so it has to go before the surface is freed.
    SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
  }

  int Width() const override {
    // While a viewport is set, callers see its size as the device's size and lay out within it.
    if (_viewport) return _viewport->w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return w;
  }
  int Height() const override {
    if (_viewport) return _viewport->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return h;
  }

  void SetViewport(const Rect* pixels) override {
    // Remembered here as well as in SDL, since the size queries, Clear and ReadPixels depend on
    // it. Fractions are cut off: an x of 10.9 becomes 10. Null goes back to the whole output.
    _viewport.reset();
    if (pixels)
      _viewport = SDL_Rect{static_cast<int>(pixels->x), static_cast<int>(pixels->y),
                           static_cast<int>(pixels->width), static_cast<int>(pixels->height)};
    SDL_RenderSetViewport(_renderer, _viewport ? &*_viewport : nullptr);
  }

  void Clear(Color c) override {
    // A clip left in place would cut the viewport fill below short. It is not restored, so a clip
    // must be set after Clear to have effect.
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    if (!_viewport) {
      SDL_RenderClear(_renderer);
      return;
    }
    // SDL's clear ignores the viewport; a replacing fill of the viewport is the same within it.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  }

  void DrawTriangles(const Texture* texture, const Vertex* vertices, int count) override {
    assert(count % 3 == 0 && "DrawTriangles takes whole triangles");
    // The buffer is a member so that its capacity is reused from one batch to the next instead of
    // being allocated for each draw.
    _scratch.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const Vertex& v = vertices[i];
      _scratch[i].position = {v.position.x, v.position.y};
      _scratch[i].color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
      // SDL refuses the whole batch if one coordinate strays outside 0..1, as rounding can make it do.
      _scratch[i].tex_coord = {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)};
    }
    // The cast is unchecked: the texture must come from an SDL device, and SDL needs it to be made
    // by this same renderer.
    SDL_Texture* t = texture ? static_cast<const SdlTexture*>(texture)->texture : nullptr;
    // Opaque flat colour needs no blending; the software renderer then fills instead of mixing every pixel.
    bool opaqueFill = !t && std::all_of(_scratch.begin(), _scratch.end(),
                                        [](const SDL_Vertex& v) { return v.color.a == 255; });
    // The draw blend mode concerns untextured geometry only; a texture brings its own mode, chosen
    // in CreateTexture. A single vertex with alpha 0.5, which becomes 128, keeps blending on for
    // the whole batch.
    if (opaqueFill) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    // The flag is tested after the draw, so later batches are still attempted once an error has
    // been logged.
    if (SDL_RenderGeometry(_renderer, t, _scratch.data(), count, nullptr, 0) != 0 && !_reportedDrawError) {
      Log::Error(std::string("cannot draw triangles: ") + SDL_GetError());
      _reportedDrawError = true;
    }
    if (opaqueFill) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  }

  void CopyTexture(const Texture& texture, const Rect& source, const Rect& target) override {
    SDL_Texture* t = static_cast<const SdlTexture&>(texture).texture;
    // Full white and full alpha leave the picture's own colours unchanged, whatever modulation the
    // texture carried before.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_Rect src{static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.width),
                 static_cast<int>(source.height)};
    // The source is cut to whole texture pixels, while the target keeps its fractions so that a
    // copy can land between pixels.
    SDL_FRect dst{target.x, target.y, target.width, target.height};
    SDL_RenderCopyF(_renderer, t, &src, &dst);
  }

  void SetClip(const Rect* pixels) override {
    if (!pixels) {
      SDL_RenderSetClipRect(_renderer, nullptr);
      return;
    }
    // The corner is truncated but the size is rounded to the nearest pixel: x 10.9 with width 99.6
    // gives 10 and 100.
    SDL_Rect r{static_cast<int>(pixels->x), static_cast<int>(pixels->y),
               static_cast<int>(pixels->width + 0.5f), static_cast<int>(pixels->height + 0.5f)};
    SDL_RenderSetClipRect(_renderer, &r);
  }

  std::unique_ptr<Texture> CreateTexture(int width, int height, const uint8_t* rgba) override {
    SDL_Texture* t =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) {
      Log::Error(std::string("cannot create a texture: ") + SDL_GetError());
      return nullptr;
    }
    // SDL copies the pixels, so the caller may release them afterwards. They must be width ×
    // height × 4 bytes with no padding between rows.
    SDL_UpdateTexture(t, nullptr, rgba, width * 4);
    // Opaque pictures (skies, backdrops) skip blending: the software renderer then copies instead of mixing.
    bool opaque = true;
    // Looks at alpha bytes only, starting at offset 3 and stepping by 4, and stops at the first
    // one below 255. A 2 × 1 picture has bytes 3 and 7 checked.
    for (size_t i = 3, n = static_cast<size_t>(width) * height * 4; i < n && opaque; i += 4)
      opaque = rgba[i] == 255;
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return std::make_unique<SdlTexture>(t, width, height, opaque);
  }

  bool ReadPixels(std::vector<uint8_t>& rgba) override {
    int w = 0, h = 0;
    // Asked of the renderer because Width() and Height() would give the viewport's size when one
    // is set.
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    rgba.resize(static_cast<size_t>(w) * h * 4);
    // SDL reads only the viewport; the whole output is wanted.
    if (_viewport) SDL_RenderSetViewport(_renderer, nullptr);
    // The result is held rather than returned at once so that the viewport is put back after a
    // failed read too.
    bool ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), w * 4) == 0;
    if (_viewport) SDL_RenderSetViewport(_renderer, &*_viewport);
    return ok;
  }

  void Present() override {
    // Off-screen there is nothing to show; SDL_RenderReadPixels carries out queued drawing itself
    // before it reads.
    if (!_surface) SDL_RenderPresent(_renderer);
  }

 private:
  static uint8_t ToByte(float f) {
    // Clamps, then rounds to nearest by adding a half: 0.5 gives 127.5 + 0.5 = 128. Without the
    // clamp, values beyond 0..1 would not fit the byte.
    return static_cast<uint8_t>(f <= 0 ? 0 : f >= 1 ? 255 : f * 255.0f + 0.5f);
  }

  SDL_Renderer* _renderer;
  SDL_Surface* _surface;              // the off-screen target; null for a window
  std::optional<SDL_Rect> _viewport;  // the drawing area, when it is not the whole output
  std::vector<SDL_Vertex> _scratch;
  bool _reportedDrawError = false;  // once is enough: the same fault would repeat every frame
};

}  // namespace

bool RenderDevice::SavePng(const std::string& file) {
  std::vector<uint8_t> rgba;
  if (!ReadPixels(rgba)) {
    Log::Error("screenshot " + file + ": cannot read the pixels");
    return false;
  }
  return SavePngFile(file, Width(), Height(), rgba);
}

bool SavePngFile(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
  // The surface borrows the vector's pixels instead of copying them, so `rgba` must outlive it and
  // hold width × height × 4 bytes. SDL's parameter is not const, hence the cast; saving only reads
  // them.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                      width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) {
    Log::Error("screenshot " + file + ": " + SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(s, file.c_str()) == 0;
  if (!ok) Log::Error("screenshot " + file + ": " + IMG_GetError());
  // Frees the surface header alone; the borrowed pixels still belong to the vector.
  SDL_FreeSurface(s);
  return ok;
}

std::unique_ptr<RenderDevice> CreateOffscreenDevice(int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!surface) {
    Log::Error(std::string("cannot create an off-screen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    SDL_FreeSurface(surface);
    Log::Error(std::string("cannot create a software renderer: ") + SDL_GetError());
    return nullptr;
  }
  // Both pass to the device, whose destructor frees them.
  return std::make_unique<SdlRenderDevice>(renderer, surface);
}

std::unique_ptr<RenderDevice> CreateWindowDevice(void* nativeWindow) {
  auto* window = static_cast<SDL_Window*>(nativeWindow);
  // The -1 lets SDL pick the first driver that supports the flags. If none can be made with vsync,
  // the software renderer is tried before giving up.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    Log::Error(std::string("cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  // The null surface marks this as a window device, which makes Present show the frame. The window
  // itself stays the caller's to destroy.
  return std::make_unique<SdlRenderDevice>(renderer, nullptr);
}

}  // namespace engine
