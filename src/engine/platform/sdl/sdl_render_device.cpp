// SDL_Renderer implementation of RenderDevice, for windows and off-screen surfaces alike.
//
// Index of this file:
// [SECTION] Textures
// [SECTION] Quads the software renderer copies or fills
// [SECTION] Blending straight into a surface (SDL's arithmetic, faster)
// [SECTION] The device: the RenderDevice verbs over one SDL_Renderer
// [SECTION] Screenshots
// [SECTION] Making devices: off-screen and window
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "engine/core/log.h"
#include "engine/platform/sdl/sdl_devices.h"
#include "engine/render/render_device.h"

namespace engine {

namespace {

//------------------------------------------------------------------------------------------------------------
// [SECTION] Textures
//------------------------------------------------------------------------------------------------------------

class SdlTexture final : public Texture {
 public:
  SdlTexture(SDL_Texture* t, int w, int h, bool opaque, uint64_t serial)
      : Texture(w, h, opaque), texture(t), serial(serial) {}
  ~SdlTexture() override { SDL_DestroyTexture(texture); }
  /// For a texture whose pixels are written anew (a layer's).
  void Repainted(bool opaque, uint64_t newSerial) {
    Opaque(opaque);
    serial = newSerial;
  }
  SDL_Texture* texture;
  uint64_t serial;  // never reused, unlike the address: a texture made where a freed one was is another key
  bool nearest = false;  // its sampling now (GL): nearest for 1:1 draws, linear otherwise
  bool layer = false;    // a layer's picture (EndLayer), blended here 1:1 even untinted
};

//------------------------------------------------------------------------------------------------------------
// [SECTION] Quads the software renderer copies or fills
//------------------------------------------------------------------------------------------------------------

// A quad of two triangles that SDL's software renderer turns into a rectangle copy or fill: level and plumb,
// corners on whole pixels, one colour, the two triangles sharing the diagonal from the top-left to the
// bottom-right corner. Anything else is left to SDL as it is.
struct PixelQuad {
  SDL_Rect rect;  // device pixels, relative to the viewport
  SDL_Color color;
};

// `cutTo` (relative to the viewport), for flat fills only: the quad's edges go to pixel boundaries and it is
// cut to `cutTo`; either diagonal will do (the pixels covered are the same).
std::optional<PixelQuad> AsPixelQuad(const SDL_Vertex* v, int count, const SDL_Rect* cutTo = nullptr) {
  if (count != 6) return std::nullopt;
  float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
  for (int i = 1; i < 6; ++i) {
    x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
    y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
  }
  // Every vertex on a corner, one colour, no triangle with a corner twice.
  int corners[4] = {0, 0, 0, 0};  // top-left, top-right, bottom-right, bottom-left
  for (int i = 0; i < 6; ++i) {
    const SDL_FPoint p = v[i].position;
    if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return std::nullopt;
    ++corners[p.y == y0 ? (p.x == x0 ? 0 : 1) : (p.x == x1 ? 2 : 3)];
    const SDL_Color c = v[i].color, first = v[0].color;
    if (c.r != first.r || c.g != first.g || c.b != first.b || c.a != first.a) return std::nullopt;
  }
  for (int t = 0; t < 6; t += 3)
    for (int i = 0; i < 3; ++i)
      for (int j = i + 1; j < 3; ++j)
        if (v[t + i].position.x == v[t + j].position.x && v[t + i].position.y == v[t + j].position.y)
          return std::nullopt;
  const bool mainDiagonal = corners[0] == 2 && corners[2] == 2 && corners[1] == 1 && corners[3] == 1;
  const bool otherDiagonal = corners[1] == 2 && corners[3] == 2 && corners[0] == 1 && corners[2] == 1;
  if (!mainDiagonal && !(cutTo && otherDiagonal)) return std::nullopt;
  if (cutTo) {
    // The pixels whose centres lie inside, as SDL's triangle rasteriser fills them: a band whose edge
    // moves with the camera at fractions of a pixel is then filled as a rectangle too.
    auto edge = [](float e) { return std::ceil(e - 0.5f); };
    x0 = std::max(edge(x0), static_cast<float>(cutTo->x)),
    y0 = std::max(edge(y0), static_cast<float>(cutTo->y));
    x1 = std::min(edge(x1), static_cast<float>(cutTo->x + cutTo->w));
    y1 = std::min(edge(y1), static_cast<float>(cutTo->y + cutTo->h));
  }
  if (x0 != std::floor(x0) || y0 != std::floor(y0) || x1 != std::floor(x1) || y1 != std::floor(y1) ||
      x1 - x0 < 1 || y1 - y0 < 1 || std::fabs(x0) > 1e6f || std::fabs(y0) > 1e6f || x1 > 1e6f || y1 > 1e6f)
    return std::nullopt;
  return PixelQuad{SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                            static_cast<int>(y1 - y0)},
                   v[0].color};
}

//------------------------------------------------------------------------------------------------------------
// [SECTION] Blending straight into a surface (SDL's arithmetic, faster)
//------------------------------------------------------------------------------------------------------------

// Multiplies two bytes as SDL's blending does.
inline unsigned MulByte(unsigned a, unsigned b) { return a * b / 255; }

bool BlendFillRect(SDL_Surface* surface, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color color) {
  // The same arithmetic as SDL_BlendFillRect in SDL_BLENDMODE_BLEND, so the pixels match it exactly, in one
  // loop that any byte order shares: every channel, alpha included, becomes s * (255 - a) / 255 + c, with c
  // the colour premultiplied by its alpha (alpha itself for the alpha channel). SDL's own loop for formats
  // other than ARGB unpacks and repacks every pixel, several times slower.
  // A format without alpha (a window's surface) has a padding byte, which may as well be blended too.
  const SDL_PixelFormat* f = surface->format;
  const uint32_t colours = f->Rmask | f->Gmask | f->Bmask;
  if (f->BytesPerPixel != 4 || ((colours | f->Amask) != 0xFFFFFFFFu &&
                                !(f->Amask == 0 && (colours == 0xFFFFFFu || colours == ~0xFFu))))
    return false;
  const SDL_Rect whole{0, 0, surface->w, surface->h};
  SDL_Rect cut, r;
  if (!SDL_IntersectRect(&rect, &clip, &cut) || !SDL_IntersectRect(&cut, &whole, &r)) return true;
  const unsigned a = color.a, inva = 255 - a;
  const uint32_t packed =
      SDL_MapRGBA(f, static_cast<uint8_t>(MulByte(color.r, a)), static_cast<uint8_t>(MulByte(color.g, a)),
                  static_cast<uint8_t>(MulByte(color.b, a)), static_cast<uint8_t>(a));
  uint8_t add[4];
  std::memcpy(add, &packed, 4);
  const uint16_t keep = static_cast<uint16_t>(inva);
  // x / 255 for x up to 255 * 255 is (x + 1 + (x >> 8)) >> 8, all in 16 bits.
  auto blend = [keep](uint8_t s, uint8_t c) {
    const uint16_t m = static_cast<uint16_t>(keep * s);
    return static_cast<uint8_t>(((m + 1 + (m >> 8)) >> 8) + c);
  };
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  for (int y = r.y; y < r.y + r.h; ++y) {
    uint8_t* p = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch +
                 static_cast<size_t>(r.x) * 4;
    int x = 0;
#ifdef __SSE2__
    // Four pixels at a time, each byte widened to 16 bits.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), keepv = _mm_set1_epi16(keep);
    const __m128i addv = _mm_setr_epi16(add[0], add[1], add[2], add[3], add[0], add[1], add[2], add[3]);
    auto blend8 = [&](__m128i v) {
      const __m128i m = _mm_mullo_epi16(v, keepv);
      return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, one), _mm_srli_epi16(m, 8)), 8),
                           addv);
    };
    for (; x + 4 <= r.w; x += 4) {
      __m128i* at = reinterpret_cast<__m128i*>(p + static_cast<size_t>(x) * 4);
      const __m128i px = _mm_loadu_si128(at);
      _mm_storeu_si128(
          at, _mm_packus_epi16(blend8(_mm_unpacklo_epi8(px, zero)), blend8(_mm_unpackhi_epi8(px, zero))));
    }
#endif
    for (; x < r.w; ++x)
      for (int i = 0; i < 4; ++i) p[x * 4 + i] = blend(p[x * 4 + i], add[i]);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return true;
}

// A picture's texels laid 1:1 over the surface's pixels: `from` (texture pixels, rows `pitch` bytes apart,
// the same format as the surface) onto `to` on the surface, already cut to what may be drawn.
struct TexelRun {
  const uint8_t* from;
  int pitch;
  SDL_Rect to;
};

// A picture drawn 1:1 with a tint or a fade, with the same arithmetic as SDL's blitter for a modulated
// picture (SDL_Blit_Slow and the generated blitters agree), so the pixels match it exactly: each source
// channel is multiplied by its modulation and divided by 255, the colour then by the modulated alpha
// (straight alpha), and SDL_BLENDMODE_BLEND gives d = s + d * (255 - a) / 255 for every channel, alpha
// included; SDL_BLENDMODE_NONE writes s. SDL has no blitter of its own for this case into an ABGR surface and
// unpacks every pixel several times: a full-screen fade cost 6 ms at 540 × 960.
bool BlendTexels(SDL_Surface* surface, const TexelRun& run, SDL_Color mod, bool blend) {
  const SDL_PixelFormat* f = surface->format;
  // The alpha channel in the fourth byte of every pixel, whatever the order of the other three.
  if (f->BytesPerPixel != 4 || f->Amask != 0xFF000000u || SDL_BYTEORDER != SDL_LIL_ENDIAN) return false;
  const uint32_t packedMod = SDL_MapRGBA(f, mod.r, mod.g, mod.b, mod.a);
  uint8_t m[4];
  std::memcpy(m, &packedMod, 4);
  // x / 255 for x up to 255 * 255 is (x + 1 + (x >> 8)) >> 8, all in 16 bits.
  auto div255 = [](unsigned x) { return (x + 1 + (x >> 8)) >> 8; };
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  for (int y = 0; y < run.to.h; ++y) {
    const uint8_t* s = run.from + static_cast<size_t>(y) * run.pitch;
    uint8_t* d = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(run.to.y + y) * surface->pitch +
                 static_cast<size_t>(run.to.x) * 4;
    int x = 0;
#ifdef __SSE2__
    // Two pixels to a register, each byte widened to 16 bits.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
    const __m128i modv = _mm_setr_epi16(m[0], m[1], m[2], m[3], m[0], m[1], m[2], m[3]);
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    auto div255v = [&](__m128i v) {
      return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
    };
    auto mix2 = [&](__m128i src, __m128i dst) {
      const __m128i modulated = div255v(_mm_mullo_epi16(src, modv));
      if (!blend) return modulated;
      const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(modulated, 0xFF), 0xFF);
      const __m128i colour = div255v(_mm_mullo_epi16(modulated, a));
      const __m128i over = _mm_or_si128(_mm_andnot_si128(alphaLanes, colour), _mm_and_si128(alphaLanes, a));
      return _mm_add_epi16(over, div255v(_mm_mullo_epi16(dst, _mm_sub_epi16(full, a))));
    };
    // Untinted, opaque texels come out as they are (x * 255 / 255 is x, and nothing of the pixel under them
    // is left): copied, four at a time, which is most of a layer's drawing.
    const bool untinted = m[0] == 255 && m[1] == 255 && m[2] == 255 && m[3] == 255;
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= run.to.w; x += 4) {
      const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + static_cast<size_t>(x) * 4));
      __m128i* at = reinterpret_cast<__m128i*>(d + static_cast<size_t>(x) * 4);
      if (untinted && (!blend || _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, alphaBytes),
                                                                   alphaBytes)) == 0xFFFF)) {
        _mm_storeu_si128(at, src);
        continue;
      }
      const __m128i dst = _mm_loadu_si128(at);
      _mm_storeu_si128(at,
                       _mm_packus_epi16(mix2(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero)),
                                        mix2(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero))));
    }
#endif
    for (; x < run.to.w; ++x) {
      const uint8_t* sp = s + static_cast<size_t>(x) * 4;
      uint8_t* dp = d + static_cast<size_t>(x) * 4;
      const unsigned a = div255(sp[3] * m[3]);
      for (int i = 0; i < 3; ++i) {
        const unsigned c = div255(sp[i] * m[i]);
        dp[i] = static_cast<uint8_t>(blend ? div255(c * a) + div255(dp[i] * (255 - a)) : c);
      }
      dp[3] = static_cast<uint8_t>(blend ? a + div255(dp[3] * (255 - a)) : a);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return true;
}

//------------------------------------------------------------------------------------------------------------
// [SECTION] The device: the RenderDevice verbs over one SDL_Renderer
//------------------------------------------------------------------------------------------------------------

class SdlRenderDevice final : public RenderDevice {
 public:
  /// An off-screen device owns `surface`; a window's software renderer draws into `window`'s own surface,
  /// which the device then also draws into directly; a window's GL renderer has neither.
  SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* softwareWindow = nullptr)
      : _renderer(renderer),
        _surface(surface),
        _ownsSurface(surface != nullptr),
        _window(softwareWindow),
        _software(surface != nullptr || softwareWindow != nullptr) {
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    Retarget();
  }
  ~SdlRenderDevice() override {
    for (auto& [key, scaled] : _scaled)
      if (scaled.texture) SDL_DestroyTexture(scaled.texture);
    if (_stretchedCopy) SDL_FreeSurface(_stretchedCopy);
    if (_kept) SDL_FreeSurface(_kept);
    if (_layer.saved) SDL_FreeSurface(_layer.saved);
    if (_layer.target) SDL_DestroyTexture(_layer.target);
    SDL_DestroyRenderer(_renderer);
    if (_ownsSurface) SDL_FreeSurface(_surface);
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
    SDL_RenderSetClipRect(_renderer, nullptr);
    _clip.reset();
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
    Retarget();
    _scratch.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const Vertex& v = vertices[i];
      _scratch[i].position = {v.position.x, v.position.y};
      _scratch[i].color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
      // SDL refuses the whole batch if one coordinate strays outside 0..1, as rounding can make it do.
      _scratch[i].tex_coord = {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)};
    }
    SDL_Texture* t = texture ? static_cast<const SdlTexture*>(texture)->texture : nullptr;
    // Opaque flat colour needs no blending; the software renderer then fills instead of mixing every pixel.
    bool opaqueFill = !t && std::all_of(_scratch.begin(), _scratch.end(),
                                        [](const SDL_Vertex& v) { return v.color.a == 255; });
    if (_surface && !t && FillRect(count)) return;
    if (t) BlendIfFaded(*static_cast<const SdlTexture*>(texture));
    if (_surface && t) {
      const SdlTexture& picture = *static_cast<const SdlTexture*>(texture);
      if (std::optional<PixelQuad> quad = AsPixelQuad(_scratch.data(), count)) {
        if (OneToOne(picture, *quad) && DrawOneToOne(picture, *quad)) return;
        if (DrawScaledCopy(picture, *quad)) return;
      }
      if (DrawStretched(picture, count)) return;
    }
    if (!_software && t) {
      std::optional<PixelQuad> quad = AsPixelQuad(_scratch.data(), count);
      Sample(*static_cast<const SdlTexture*>(texture), quad && OneToOne(*texture, *quad));
    }
    if (opaqueFill) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    if (SDL_RenderGeometry(_renderer, t, _scratch.data(), count, nullptr, 0) != 0 && !_reportedDrawError) {
      Log::Error(std::string("cannot draw triangles: ") + SDL_GetError());
      _reportedDrawError = true;
    }
    if (opaqueFill) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  }

  void CopyTexture(const Texture& texture, const Rect& source, const Rect& target) override {
    SDL_Texture* t = static_cast<const SdlTexture&>(texture).texture;
    if (!_software)
      Sample(static_cast<const SdlTexture&>(texture),
             source.width == target.width && source.height == target.height &&
                 target.x == std::floor(target.x) && target.y == std::floor(target.y));
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_Rect src{static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.width),
                 static_cast<int>(source.height)};
    SDL_FRect dst{target.x, target.y, target.width, target.height};
    SDL_RenderCopyF(_renderer, t, &src, &dst);
  }

  void SetClip(const Rect* pixels) override {
    _clip.reset();
    if (!pixels) {
      SDL_RenderSetClipRect(_renderer, nullptr);
      return;
    }
    SDL_Rect r{static_cast<int>(pixels->x), static_cast<int>(pixels->y),
               static_cast<int>(pixels->width + 0.5f), static_cast<int>(pixels->height + 0.5f)};
    SDL_RenderSetClipRect(_renderer, &r);
    _clip = r;
  }

  std::unique_ptr<Texture> CreateTexture(int width, int height, const uint8_t* rgba) override {
    // The software renderer keeps a texture's pixels in a surface that locking a streaming texture reaches
    // without a copy, for drawing it 1:1 directly (DrawOneToOne); a GL streaming texture would keep a second
    // copy in memory.
    SDL_Texture* t =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888,
                          _software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) {
      Log::Error(std::string("cannot create a texture: ") + SDL_GetError());
      return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, rgba, width * 4);
    // Opaque pictures (skies, backdrops) skip blending: the software renderer then copies instead of mixing.
    bool opaque = true;
    for (size_t i = 3, n = static_cast<size_t>(width) * height * 4; i < n && opaque; i += 4)
      opaque = rgba[i] == 255;
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return std::make_unique<SdlTexture>(t, width, height, opaque, ++_textureSerial);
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

  // The software renderer's output is a surface in memory: keeping and restoring are row copies of the
  // drawing area, exact to the pixel. A GL renderer draws everything every frame.
  bool KeepArea() override {
    Retarget();
    if (!_surface || _surface->format->BytesPerPixel != 4) return false;
    const SDL_Rect area = _viewport ? *_viewport : SDL_Rect{0, 0, _surface->w, _surface->h};
    if (area.x < 0 || area.y < 0 || area.x + area.w > _surface->w || area.y + area.h > _surface->h)
      return false;
    if (!_kept || _kept->w != area.w || _kept->h != area.h ||
        _kept->format->format != _surface->format->format) {
      if (_kept) SDL_FreeSurface(_kept);
      _kept = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, _surface->format->format);
      if (!_kept) return false;
    }
    SDL_RenderFlush(_renderer);  // what SDL still holds belongs to the kept drawing
    _keptArea = area;
    _keptSurface = _surface;
    return CopyRows(_surface, area, _kept, SDL_Rect{0, 0, area.w, area.h});
  }

  bool RestoreArea() override {
    Retarget();
    const SDL_Rect area =
        _surface ? (_viewport ? *_viewport : SDL_Rect{0, 0, _surface->w, _surface->h}) : SDL_Rect{};
    if (!_surface || !_kept || _surface != _keptSurface || !SDL_RectEquals(&area, &_keptArea) ||
        _kept->format->format != _surface->format->format)
      return false;
    SDL_RenderFlush(_renderer);  // nothing queued may land on top of the restored pixels later
    return CopyRows(_kept, SDL_Rect{0, 0, area.w, area.h}, _surface, area);
  }

  // An off-screen surface with an alpha channel takes the layer in place: the drawing area is put aside,
  // cleared, drawn into with every fast path above, read back and put back. Elsewhere (GL, a software
  // window's surface without alpha) the layer is a target texture drawn by SDL alone.
  bool BeginLayer(bool keepArea) override {
    // On a GPU a layer would cost a read back of the target (a stall on a phone's WebGL) to save drawing the
    // GPU does cheaply anyway: only SDL's software renderer, which draws on the CPU, makes layers.
    if (_layer.on || !_software) return false;
    Retarget();
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(_renderer, &ow, &oh);
    const SDL_Rect area = _viewport ? *_viewport : SDL_Rect{0, 0, ow, oh};
    if (area.w <= 0 || area.h <= 0) return false;
    SDL_RenderFlush(_renderer);
    if (_surface && _surface->format->format == SDL_PIXELFORMAT_ABGR8888 && area.x >= 0 && area.y >= 0 &&
        area.x + area.w <= _surface->w && area.y + area.h <= _surface->h) {
      if (keepArea && (!_layer.saved || _layer.saved->w != area.w || _layer.saved->h != area.h)) {
        if (_layer.saved) SDL_FreeSurface(_layer.saved);
        _layer.saved = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ABGR8888);
        if (!_layer.saved) return false;
      }
      if (keepArea && !CopyRows(_surface, area, _layer.saved, SDL_Rect{0, 0, area.w, area.h})) return false;
      SDL_Rect sdlClip;
      SDL_GetClipRect(_surface, &sdlClip);
      SDL_SetClipRect(_surface, nullptr);
      SDL_FillRect(_surface, &area, 0);
      SDL_SetClipRect(_surface, &sdlClip);
      _layer.inPlace = true;
      _layer.restore = keepArea;
    } else {
      _layer.inPlace = false;
      _layer.target =
          SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, area.w, area.h);
      if (!_layer.target || SDL_SetRenderTarget(_renderer, _layer.target) != 0) {
        if (_layer.target) SDL_DestroyTexture(_layer.target);
        _layer.target = nullptr;
        return false;
      }
      // The target is the drawing area: coordinates and clip rectangles stay as they were.
      SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
      SDL_RenderClear(_renderer);
      SDL_RenderSetClipRect(_renderer, _clip ? &*_clip : nullptr);
      _layer.surface = _surface, _layer.window = _window;
      _surface = nullptr, _window = nullptr;  // the fast paths write to the output, not to the target
    }
    _layer.on = true;
    _layer.area = area;
    return true;
  }

  void ReadyLayer(std::unique_ptr<Texture>& picture, const Rect& placed) override {
    if (!_software) return;  // no layers there (BeginLayer)
    const int w = static_cast<int>(placed.width), h = static_cast<int>(placed.height);
    if (w <= 0 || h <= 0 || (picture && picture->Width() == w && picture->Height() == h)) return;
    picture.reset();
    picture = MakeLayerPicture(w, h);
  }

  void EndLayer(std::unique_ptr<Texture>& picture, Rect& placed) override {
    const Rect within = placed;
    placed = {};
    if (!_layer.on) return picture.reset();
    _layer.on = false;
    const SDL_Rect area = _layer.area;
    // The pixels drawn: the output's own rows in place, else the target's read back.
    const uint8_t* pixels = nullptr;
    int pitch = 0;
    bool ok = true;
    if (_layer.target) {
      std::vector<uint8_t>& rgba = _layer.pixels;
      rgba.resize(static_cast<size_t>(area.w) * area.h * 4);
      ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), area.w * 4) == 0;
      SDL_SetRenderTarget(_renderer, nullptr);
      SDL_DestroyTexture(_layer.target);
      _layer.target = nullptr;
      _surface = _layer.surface, _window = _layer.window;
      SDL_RenderSetViewport(_renderer, _viewport ? &*_viewport : nullptr);
      SDL_RenderSetClipRect(_renderer, _clip ? &*_clip : nullptr);
      pixels = rgba.data(), pitch = area.w * 4;
    } else {
      SDL_RenderFlush(_renderer);
      pixels = static_cast<const uint8_t*>(_surface->pixels) + static_cast<size_t>(area.y) * _surface->pitch +
               static_cast<size_t>(area.x) * 4;
      pitch = _surface->pitch;
    }
    if (ok) ok = TakeLayer(pixels, pitch, area.w, area.h, within, picture, placed);
    if (!ok) picture.reset(), placed = {};
    if (_layer.inPlace && _layer.restore)
      CopyRows(_layer.saved, SDL_Rect{0, 0, area.w, area.h}, _surface, area);
  }

  void Present() override {
    if (!_ownsSurface) SDL_RenderPresent(_renderer);
    // A scaled copy not drawn in this frame goes: a picture that moved on to another size or left the view.
    for (auto it = _scaled.begin(); it != _scaled.end();) {
      if (it->second.drawnAt == _frame) {
        ++it;
        continue;
      }
      if (it->second.texture) {
        SDL_DestroyTexture(it->second.texture);
        _scaledPixels -= static_cast<long long>(std::get<5>(it->first)) * std::get<6>(it->first);
      }
      it = _scaled.erase(it);
    }
    ++_frame;
  }

 private:
  static uint8_t ToByte(float f) {
    // Clamps, then rounds to nearest by adding a half: 0.5 gives 127.5 + 0.5 = 128. Without the
    // clamp, values beyond 0..1 would not fit the byte.
    return static_cast<uint8_t>(f <= 0 ? 0 : f >= 1 ? 255 : f * 255.0f + 0.5f);
  }

  // The drawn part of a layer's `w` × `h` pixels (rows `pitch` bytes apart) into `picture`, with straight
  // alpha: blending into transparency leaves colours multiplied by their alpha. False, with `picture` null,
  // when nothing was drawn or no texture could be made.
  bool TakeLayer(const uint8_t* pixels, int pitch, int w, int h, const Rect& within,
                 std::unique_ptr<Texture>& picture, Rect& placed) {
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * pitch);
      int first = 0, last = w - 1;
      while (first < w && !(row[first] & 0xFF000000u)) ++first;
      if (first == w) continue;
      while (!(row[last] & 0xFF000000u)) --last;
      x0 = std::min(x0, first), x1 = std::max(x1, last), y0 = std::min(y0, y), y1 = y;
    }
    if (x1 < 0) return false;
    auto* reused = static_cast<SdlTexture*>(picture.get());
    // A texture made ahead for a rectangle that holds all that was drawn takes the whole rectangle.
    const int wx = static_cast<int>(within.x), wy = static_cast<int>(within.y);
    if (reused && static_cast<float>(wx) == within.x && static_cast<float>(wy) == within.y &&
        reused->Width() == static_cast<int>(within.width) &&
        reused->Height() == static_cast<int>(within.height) && wx >= 0 && wy >= 0 &&
        wx + reused->Width() <= w && wy + reused->Height() <= h && wx <= x0 && wy <= y0 &&
        x1 < wx + reused->Width() && y1 < wy + reused->Height())
      x0 = wx, y0 = wy, x1 = wx + reused->Width() - 1, y1 = wy + reused->Height() - 1;
    const int cw = x1 - x0 + 1, ch = y1 - y0 + 1;
    if (!reused || reused->Width() != cw || reused->Height() != ch) {
      picture.reset();
      picture = MakeLayerPicture(cw, ch);
      if (!picture) return false;
      reused = static_cast<SdlTexture*>(picture.get());
    }
    uint8_t* out = nullptr;
    int outPitch = cw * 4;
    std::vector<uint8_t>& staging = _layer.staging;
    if (_software) {
      void* locked = nullptr;
      if (SDL_LockTexture(reused->texture, nullptr, &locked, &outPitch) != 0) return false;
      out = static_cast<uint8_t*>(locked);
    } else {
      staging.resize(static_cast<size_t>(cw) * ch * 4);
      out = staging.data();
    }
    const uint8_t* unmultiply = Unmultiplied();
    bool opaque = true;
    for (int y = 0; y < ch; ++y) {
      uint8_t* to = out + static_cast<size_t>(y) * outPitch;
      std::memcpy(to, pixels + static_cast<size_t>(y0 + y) * pitch + static_cast<size_t>(x0) * 4,
                  static_cast<size_t>(cw) * 4);
      for (int x = 0; x < cw; ++x, to += 4) {
#ifdef __SSE2__
        // Opaque pixels, most of a panel, stay as they are: passed four at a time.
        const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        for (; x + 4 <= cw; x += 4, to += 16) {
          const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
          if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(four, alphaBytes), alphaBytes)) != 0xFFFF)
            break;
        }
        if (x == cw) break;
#endif
        const unsigned a = to[3];
        if (a == 255) continue;
        opaque = false;
        const uint8_t* byAlpha = unmultiply + a * 256;
        to[0] = byAlpha[to[0]], to[1] = byAlpha[to[1]], to[2] = byAlpha[to[2]];
      }
    }
    if (_software)
      SDL_UnlockTexture(reused->texture);
    else
      SDL_UpdateTexture(reused->texture, nullptr, staging.data(), cw * 4);
    reused->Repainted(opaque, ++_textureSerial);
    reused->layer = true;  // new pixels: no copy made of the old ones may stand in
    SDL_SetTextureBlendMode(reused->texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    placed = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(cw), static_cast<float>(ch)};
    return true;
  }

  std::unique_ptr<Texture> MakeLayerPicture(int w, int h) {
    SDL_Texture* t =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888,
                          _software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return std::make_unique<SdlTexture>(t, w, h, false, ++_textureSerial);
  }

  // A colour channel c of alpha a, multiplied by the alpha, back as it was: [a * 256 + c].
  static const uint8_t* Unmultiplied() {
    static const std::vector<uint8_t> table = [] {
      std::vector<uint8_t> t(256 * 256);
      for (unsigned a = 1; a < 256; ++a)
        for (unsigned c = 0; c < 256; ++c)
          t[a * 256 + c] = static_cast<uint8_t>(std::min(255u, (c * 255 + a / 2) / a));
      return t;
    }();
    return table.data();
  }

  // Copies `from` of one 32-bit surface onto `to` (the same size) of another, row by row.
  static bool CopyRows(SDL_Surface* source, const SDL_Rect& from, SDL_Surface* target, const SDL_Rect& to) {
    if (SDL_MUSTLOCK(source) && SDL_LockSurface(source) != 0) return false;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
      if (SDL_MUSTLOCK(source)) SDL_UnlockSurface(source);
      return false;
    }
    for (int y = 0; y < from.h; ++y)
      std::memcpy(static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(to.y + y) * target->pitch +
                      static_cast<size_t>(to.x) * 4,
                  static_cast<const uint8_t*>(source->pixels) +
                      static_cast<size_t>(from.y + y) * source->pitch + static_cast<size_t>(from.x) * 4,
                  static_cast<size_t>(from.w) * 4);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (SDL_MUSTLOCK(source)) SDL_UnlockSurface(source);
    return true;
  }

  // A window's surface is made anew when the window is resized; SDL's renderer takes the new one when it
  // sees the resize, which the frame's events have brought before anything is drawn.
  void Retarget() {
    if (_window) _surface = SDL_GetWindowSurface(_window);
  }

  // The surface pixels drawing may touch now: the viewport (or the whole output) cut by the clip rectangle.
  SDL_Rect DrawableArea() const {
    SDL_Rect area = _viewport ? *_viewport : SDL_Rect{0, 0, _surface->w, _surface->h};
    if (!_clip) return area;
    SDL_Rect clip{_clip->x + area.x, _clip->y + area.y, _clip->w, _clip->h}, cut{0, 0, 0, 0};
    SDL_IntersectRect(&area, &clip, &cut);
    return cut;
  }

  // Opaque pictures are drawn unblended (a copy, for the software renderer), but a faded one must blend:
  // SDL_BLENDMODE_NONE would write the faded alpha into the target and hide what lies under the picture,
  // so the loading cover would cut in and out instead of fading. The mode is taken when the draw is queued.
  void BlendIfFaded(const SdlTexture& texture) const {
    if (!texture.Opaque()) return;
    const bool faded =
        std::any_of(_scratch.begin(), _scratch.end(), [](const SDL_Vertex& v) { return v.color.a < 255; });
    SDL_SetTextureBlendMode(texture.texture, faded ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  }

  // A picture laid 1:1 on whole pixels with a tint or a fade (a full-screen cover fading in or out), blended
  // here rather than by SDL's generic per-pixel blitter. An unmodulated one is left to SDL, which copies it
  // or blends it with its own per-pixel-alpha blitter (whose rounding differs) fast enough.
  bool DrawOneToOne(const SdlTexture& texture, const PixelQuad& quad) {
    // The texel under the quad's top-left pixel; OneToOne has made it whole.
    const SDL_Vertex& v = _scratch[0];
    const SDL_Point texel{static_cast<int>(std::lround(v.tex_coord.x * static_cast<float>(texture.Width()) -
                                                       (v.position.x - static_cast<float>(quad.rect.x)))),
                          static_cast<int>(std::lround(v.tex_coord.y * static_cast<float>(texture.Height()) -
                                                       (v.position.y - static_cast<float>(quad.rect.y))))};
    return BlendOneToOne(texture.texture, texel, quad, texture.layer || InLayer());
  }

  // Drawing into a layer on the output itself: its pixels stand in for drawing directly, so an untinted
  // picture too is blended here rather than by SDL's slower per-pixel blend, whose rounding differs a little.
  bool InLayer() const { return _layer.on && _layer.inPlace; }

  // `texture` (streaming, so that locking reaches its pixels) from `texel` on, 1:1 over the quad's pixels
  // within the drawable area. False, with nothing drawn, where SDL should draw it.
  // `untinted`: an unmodulated picture too, where matching SDL's own rounding does not matter (a layer,
  // which is a stand-in for drawing directly anyway) and SDL's per-pixel blend is several times slower.
  bool BlendOneToOne(SDL_Texture* texture, SDL_Point texel, const PixelQuad& quad, bool untinted = false) {
    const SDL_Color mod = quad.color;
    if (!untinted && mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255) return false;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    if (SDL_GetTextureBlendMode(texture, &mode) != 0 ||
        (mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_BLEND) ||
        SDL_QueryTexture(texture, &format, &access, &w, &h) != 0 || format != _surface->format->format ||
        access != SDL_TEXTUREACCESS_STREAMING)
      return false;
    if (texel.x < 0 || texel.y < 0 || texel.x + quad.rect.w > w || texel.y + quad.rect.h > h) return false;
    const SDL_Rect area = DrawableArea();
    const SDL_Rect onSurface{quad.rect.x + (_viewport ? _viewport->x : 0),
                             quad.rect.y + (_viewport ? _viewport->y : 0), quad.rect.w, quad.rect.h};
    const SDL_Rect whole{0, 0, _surface->w, _surface->h};
    SDL_Rect cut, to;
    if (!SDL_IntersectRect(&onSurface, &area, &cut) || !SDL_IntersectRect(&cut, &whole, &to)) return true;
    SDL_RenderFlush(_renderer);  // whatever SDL still holds goes under the picture
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    const TexelRun run{static_cast<const uint8_t*>(pixels) +
                           static_cast<size_t>(texel.y + to.y - onSurface.y) * pitch +
                           static_cast<size_t>(texel.x + to.x - onSurface.x) * 4,
                       pitch, to};
    const bool ok = BlendTexels(_surface, run, mod, mode == SDL_BLENDMODE_BLEND);
    SDL_UnlockTexture(texture);
    return ok;
  }

  // Flat rectangles filled directly. SDL blends a translucent one into an RGBA surface one unpacked pixel
  // at a time (a full-screen popup dim cost 3 ms at 540 × 960), and rasterises one that reaches past the
  // output at fractions of a pixel (a ground band) as triangles, pixel by pixel.
  bool FillRect(int count) {
    const SDL_Rect area = DrawableArea();
    const int ox = _viewport ? _viewport->x : 0, oy = _viewport ? _viewport->y : 0;
    const SDL_Rect cut{area.x - ox, area.y - oy, area.w, area.h};
    std::optional<PixelQuad> quad = AsPixelQuad(_scratch.data(), count, &cut);
    if (!quad) return false;
    SDL_Rect rect{quad->rect.x + ox, quad->rect.y + oy, quad->rect.w, quad->rect.h};
    SDL_RenderFlush(_renderer);  // whatever SDL still holds goes under the fill
    const SDL_Color c = quad->color;
    if (c.a < 255) return BlendFillRect(_surface, rect, area, c);
    // The rectangle is cut already; the surface's own clip is SDL's, set for its last command.
    SDL_Rect sdlClip;
    SDL_GetClipRect(_surface, &sdlClip);
    SDL_SetClipRect(_surface, nullptr);
    const bool ok = SDL_FillRect(_surface, &rect, SDL_MapRGBA(_surface->format, c.r, c.g, c.b, 255)) == 0;
    SDL_SetClipRect(_surface, &sdlClip);
    return ok;
  }

  // SDL's software renderer scales a blended picture by stretching it into a fresh surface on every draw,
  // then blending that: most of a still frame's cost, since vector pictures are rasterised at steps of
  // about 19 % and drawn scaled. A picture drawn at the same size in consecutive frames keeps its stretched
  // copy (made by SDL's own stretch, so the pixels are the same) and is then blended 1:1. Only where nothing
  // cuts it: SDL scales a cut picture from a cut source rectangle, which would not match.
  bool DrawScaledCopy(const SdlTexture& texture, const PixelQuad& quad) {
    const SDL_Vertex* topLeft = nullptr;
    const SDL_Vertex* bottomRight = nullptr;
    for (const SDL_Vertex& v : _scratch) {
      if (v.position.x == static_cast<float>(quad.rect.x) && v.position.y == static_cast<float>(quad.rect.y))
        topLeft = &v;
      if (v.position.x == static_cast<float>(quad.rect.x + quad.rect.w) &&
          v.position.y == static_cast<float>(quad.rect.y + quad.rect.h))
        bottomRight = &v;
    }
    if (!topLeft || !bottomRight) return false;
    const SDL_FPoint uv0 = topLeft->tex_coord, uv1 = bottomRight->tex_coord;
    if (uv0.x >= uv1.x || uv0.y >= uv1.y) return false;  // mirrored: SDL flips while it copies
    if (quad.rect.w == texture.Width() && quad.rect.h == texture.Height() && uv0.x == 0 && uv0.y == 0 &&
        uv1.x == 1 && uv1.y == 1)
      return false;  // already 1:1
    const SDL_Rect area = DrawableArea();
    const SDL_Rect onSurface{quad.rect.x + (_viewport ? _viewport->x : 0),
                             quad.rect.y + (_viewport ? _viewport->y : 0), quad.rect.w, quad.rect.h};
    if (onSurface.x < area.x || onSurface.y < area.y || onSurface.x + onSurface.w > area.x + area.w ||
        onSurface.y + onSurface.h > area.y + area.h)
      return false;

    const ScaledKey key{texture.serial, uv0.x, uv0.y, uv1.x, uv1.y, quad.rect.w, quad.rect.h};
    auto [it, added] = _scaled.try_emplace(key);
    ScaledCopy& copy = it->second;
    const bool steady = !added && copy.drawnAt == _frame - 1;
    if (!added && copy.drawnAt == _frame && !copy.texture) return false;  // a second draw this frame
    copy.drawnAt = _frame;
    if (!copy.texture) {
      const long long pixels = static_cast<long long>(quad.rect.w) * quad.rect.h;
      // A tinted or faded picture is stretched here at once: SDL would stretch it into a scratch surface
      // anyway and then blend that with its generic blitter, slower than BlendOneToOne.
      const SDL_Color c = quad.color;
      const bool modulated = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
      // A size seen for the first time (every frame of a popup growing as it fades in) is stretched and
      // blended at once, with no copy made for it: the same pixels the copy gives.
      if (!steady && (modulated || InLayer()) && DrawStretched(texture, 6)) return true;
      if ((!steady && !modulated) || _scaledPixels + pixels > kScaledCopyScreens * _surface->w * _surface->h)
        return false;
      copy.texture = MakeScaledCopy(texture, quad);
      if (!copy.texture) return false;
      _scaledPixels += pixels;
    }
    SDL_SetTextureColorMod(copy.texture, quad.color.r, quad.color.g, quad.color.b);
    SDL_SetTextureAlphaMod(copy.texture, quad.color.a);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture.texture, &mode);  // as BlendIfFaded set it for this draw
    SDL_SetTextureBlendMode(copy.texture, mode);
    return BlendOneToOne(copy.texture, {0, 0}, quad, InLayer()) ||
           SDL_RenderCopy(_renderer, copy.texture, nullptr, &quad.rect) == 0;
  }

  // A faded or tinted picture stretched over a level, plumb rectangle whose corners may lie between pixels
  // (a popup growing as it fades in). SDL's software renderer draws such a quad as a copy: it stretches the
  // picture into a fresh surface on every draw and blends that with its generic blitter, unpacking every
  // pixel several times. Here the same stretch (SDL's own, on the rectangles SDL would take) goes into a kept
  // scratch surface, which BlendTexels blends with SDL's arithmetic: the same pixels, several times faster.
  // Unmodulated, mirrored or cut-off pictures, and textures the surface cannot take directly, stay with SDL.
  bool DrawStretched(const SdlTexture& texture, int count) {
    if (count != 6) return false;
    const SDL_Color c = _scratch[0].color;
    if (c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255 && !InLayer()) return false;
    float x0 = _scratch[0].position.x, x1 = x0, y0 = _scratch[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : _scratch) {
      x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    if (!(x1 - x0 >= 1) || !(y1 - y0 >= 1) || std::fabs(x0) > 1e6f || std::fabs(y0) > 1e6f || x1 > 1e6f ||
        y1 > 1e6f)
      return false;
    // Every vertex on a corner with that corner's texel coordinates and the one colour, and the two
    // triangles not degenerate: then they cover the rectangle, whichever diagonal they share.
    float u0 = -1, u1 = -1, v0 = -1, v1 = -1;
    auto same = [](float& slot, float value) {
      if (slot < 0) slot = value;
      return slot == value;
    };
    for (const SDL_Vertex& v : _scratch) {
      const bool left = v.position.x == x0, top = v.position.y == y0;
      if ((!left && v.position.x != x1) || (!top && v.position.y != y1)) return false;
      if (!same(left ? u0 : u1, v.tex_coord.x) || !same(top ? v0 : v1, v.tex_coord.y)) return false;
      if (v.color.r != c.r || v.color.g != c.g || v.color.b != c.b || v.color.a != c.a) return false;
    }
    for (int t = 0; t < 6; t += 3)
      for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
          if (_scratch[t + i].position.x == _scratch[t + j].position.x &&
              _scratch[t + i].position.y == _scratch[t + j].position.y)
            return false;
    if (u0 >= u1 || v0 >= v1) return false;  // mirrored

    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    if (SDL_GetTextureBlendMode(texture.texture, &mode) != 0 ||
        (mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_BLEND) ||
        SDL_QueryTexture(texture.texture, &format, &access, &w, &h) != 0 ||
        format != _surface->format->format || access != SDL_TEXTUREACCESS_STREAMING ||
        SDL_GetTextureScaleMode(texture.texture, &scale) != 0 || scale != SDL_ScaleModeLinear)
      return false;
    // The rectangles SDL takes for the copy: texels and pixels cut to whole numbers towards zero.
    const SDL_Rect from{static_cast<int>(u0 * static_cast<float>(w)),
                        static_cast<int>(v0 * static_cast<float>(h)), 0, 0};
    const SDL_Rect part{from.x, from.y,
                        static_cast<int>(u1 * static_cast<float>(w) - static_cast<float>(from.x)),
                        static_cast<int>(v1 * static_cast<float>(h) - static_cast<float>(from.y))};
    const int ox = _viewport ? _viewport->x : 0, oy = _viewport ? _viewport->y : 0;
    const SDL_Rect to{static_cast<int>(x0) + ox, static_cast<int>(y0) + oy, static_cast<int>(x1 - x0),
                      static_cast<int>(y1 - y0)};
    if (part.w <= 0 || part.h <= 0 || to.w <= 0 || to.h <= 0 || part.x + part.w > w || part.y + part.h > h)
      return false;
    // Only where nothing cuts it: SDL scales a cut picture from a cut source rectangle.
    const SDL_Rect area = DrawableArea();
    if (to.x < area.x || to.y < area.y || to.x + to.w > area.x + area.w || to.y + to.h > area.y + area.h)
      return false;

    if (!_stretchedCopy || _stretchedCopy->w < to.w || _stretchedCopy->h < to.h) {
      if (_stretchedCopy) SDL_FreeSurface(_stretchedCopy);
      _stretchedCopy = SDL_CreateRGBSurfaceWithFormat(0, std::max(to.w, _surface->w),
                                                      std::max(to.h, _surface->h), 32, format);
      if (!_stretchedCopy) return false;
    }
    SDL_RenderFlush(_renderer);  // whatever SDL still holds goes under the picture
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture.texture, nullptr, &pixels, &pitch) != 0) return false;
    // A part of one colour throughout (the middle of a framed panel) stretches to that colour: one row of it
    // blended over every row skips the stretch, which costs more than the blend.
    if (const std::optional<uint32_t> one = OneColour(static_cast<const uint8_t*>(pixels), pitch, part)) {
      SDL_UnlockTexture(texture.texture);
      auto* row = static_cast<uint32_t*>(_stretchedCopy->pixels);
      std::fill(row, row + to.w, *one);
      return BlendTexels(_surface, TexelRun{static_cast<const uint8_t*>(_stretchedCopy->pixels), 0, to}, c,
                         mode == SDL_BLENDMODE_BLEND);
    }
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, format);
    SDL_Rect stretched{0, 0, to.w, to.h};
    bool ok = picture && SDL_SoftStretchLinear(picture, &part, _stretchedCopy, &stretched) == 0;
    if (picture) SDL_FreeSurface(picture);
    SDL_UnlockTexture(texture.texture);
    if (!ok) return false;
    const TexelRun run{static_cast<const uint8_t*>(_stretchedCopy->pixels), _stretchedCopy->pitch, to};
    return BlendTexels(_surface, run, c, mode == SDL_BLENDMODE_BLEND);
  }

  // The one colour of every 32-bit pixel of `part` (rows `pitch` bytes apart from `pixels`), if it has one.
  static std::optional<uint32_t> OneColour(const uint8_t* pixels, int pitch, const SDL_Rect& part) {
    const auto* first =
        reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(part.y) * pitch) + part.x;
    const uint32_t colour = *first;
    for (int y = 0; y < part.h; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(part.y + y) * pitch) + part.x;
      for (int x = 0; x < part.w; ++x)
        if (row[x] != colour) return std::nullopt;
    }
    return colour;
  }

  // The picture as the quad in _scratch stretches it, through the same SDL stretch a draw uses, kept in a
  // streaming texture so that a faded draw of it can be blended directly (BlendOneToOne). The stretch goes
  // into a target texture first, freed once its pixels are read.
  SDL_Texture* MakeScaledCopy(const SdlTexture& source, const PixelQuad& quad) {
    SDL_Texture* stretched = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                               quad.rect.w, quad.rect.h);
    SDL_Texture* copy = stretched ? SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888,
                                                      SDL_TEXTUREACCESS_STREAMING, quad.rect.w, quad.rect.h)
                                  : nullptr;
    if (!copy) {
      if (stretched) SDL_DestroyTexture(stretched);
      return nullptr;
    }
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source.texture, &mode);
    std::vector<SDL_Vertex> at = _scratch;
    for (SDL_Vertex& v : at) {
      v.position.x -= static_cast<float>(quad.rect.x);
      v.position.y -= static_cast<float>(quad.rect.y);
      v.color = {255, 255, 255, 255};
    }
    SDL_SetTextureBlendMode(source.texture, SDL_BLENDMODE_NONE);
    void* pixels = nullptr;
    int pitch = 0;
    bool ok = SDL_SetRenderTarget(_renderer, stretched) == 0 &&
              SDL_RenderGeometry(_renderer, source.texture, at.data(), 6, nullptr, 0) == 0 &&
              SDL_LockTexture(copy, nullptr, &pixels, &pitch) == 0;
    if (ok) {
      ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels, pitch) == 0;
      SDL_UnlockTexture(copy);
    }
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_SetTextureBlendMode(source.texture, mode);
    SDL_DestroyTexture(stretched);
    if (!ok) {
      SDL_DestroyTexture(copy);
      return nullptr;
    }
    return copy;
  }

  // Whether the quad in _scratch lays the texels of `texture` 1:1 onto whole pixels.
  bool OneToOne(const Texture& texture, const PixelQuad& quad) const {
    const float w = static_cast<float>(texture.Width()), h = static_cast<float>(texture.Height());
    for (const SDL_Vertex& v : _scratch) {
      const float u = v.tex_coord.x * w - (v.position.x - static_cast<float>(quad.rect.x)),
                  t = v.tex_coord.y * h - (v.position.y - static_cast<float>(quad.rect.y));
      if (u != _scratch[0].tex_coord.x * w - (_scratch[0].position.x - static_cast<float>(quad.rect.x)) ||
          t != _scratch[0].tex_coord.y * h - (_scratch[0].position.y - static_cast<float>(quad.rect.y)) ||
          u != std::floor(u) || t != std::floor(t))
        return false;
    }
    return true;
  }

  // A GPU renderer samples a 1:1 draw the same either way, but a software GL (llvmpipe) does four times the
  // texel work for linear filtering: a texture drawn 1:1 (the backdrop, baked text) samples nearest. The
  // setting belongs to the texture and takes effect at once, so what SDL still holds is drawn first.
  void Sample(const SdlTexture& texture, bool oneToOne) {
    if (texture.nearest == oneToOne) return;
    SDL_RenderFlush(_renderer);
    SDL_SetTextureScaleMode(texture.texture, oneToOne ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const_cast<SdlTexture&>(texture).nearest = oneToOne;
  }

  // Scaled copies: the picture, the part of it (uv of the top-left and bottom-right corners) and the size.
  using ScaledKey = std::tuple<uint64_t, float, float, float, float, int, int>;
  struct ScaledCopy {
    SDL_Texture* texture = nullptr;  // made once the size has held for a frame
    long long drawnAt = -1;
  };
  static constexpr long long kScaledCopyScreens = 4;  // at most this many outputs' worth of copies

  SDL_Renderer* _renderer;
  SDL_Surface* _surface;              // the surface drawn into: off-screen, or a software window's; else null
  bool _ownsSurface;                  // off-screen
  SDL_Window* _window;                // a window drawn by the software renderer, whose surface can change
  bool _software;                     // SDL's software renderer, whatever it draws into now
  std::optional<SDL_Rect> _viewport;  // the drawing area, when it is not the whole output
  std::optional<SDL_Rect> _clip;      // relative to the viewport, as SDL holds it
  std::vector<SDL_Vertex> _scratch;
  SDL_Surface* _stretchedCopy = nullptr;  // DrawStretched's scratch, kept for the next draw
  struct Layer {
    bool on = false;
    bool inPlace = false;            // drawn on the output itself, whose drawing area `saved` holds
    bool restore = false;            // and `saved` holds the drawing area to be put back
    SDL_Rect area{};                 // the drawing area it covers, on the output
    SDL_Surface* saved = nullptr;    // in place: the drawing area as it was before, kept for the next
    SDL_Texture* target = nullptr;   // otherwise: what it is drawn into
    SDL_Surface* surface = nullptr;  // and meanwhile the output surface and window, set aside
    SDL_Window* window = nullptr;
    std::vector<uint8_t> pixels;   // read back
    std::vector<uint8_t> staging;  // a GL texture's pixels on their way up
  } _layer;
  SDL_Surface* _kept = nullptr;         // KeepArea's copy of the drawing area
  SDL_Rect _keptArea{};                 // where on the output it was taken from
  SDL_Surface* _keptSurface = nullptr;  // the output it was taken from (a window's is made anew on resize)
  std::map<ScaledKey, ScaledCopy> _scaled;
  long long _scaledPixels = 0;
  long long _frame = 0;
  uint64_t _textureSerial = 0;
  bool _reportedDrawError = false;  // once is enough: the same fault would repeat every frame
};

}  // namespace

//------------------------------------------------------------------------------------------------------------
// [SECTION] Screenshots
//------------------------------------------------------------------------------------------------------------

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

//------------------------------------------------------------------------------------------------------------
// [SECTION] Making devices: off-screen and window
//------------------------------------------------------------------------------------------------------------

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

namespace {

// What the GL driver calls itself (GL_RENDERER), from a context made and dropped on a hidden window of its
// own; empty where there is no GL.
std::string GlRendererName() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) return {};
  std::string name;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (const unsigned char* text = getString ? getString(kGlRenderer) : nullptr)
      name = reinterpret_cast<const char*>(text);
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return name;
}

// What stands for the GL driver's name where the machine has no graphics device to draw through.
constexpr const char* kNoDeviceGl = "software, as this machine has no graphics device";

// Mesa's llvmpipe and softpipe, the old swrast, SwiftShader, and drivers that say it outright.
bool IsSoftwareGl(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* mark : {"llvmpipe", "softpipe", "swrast", "swiftshader", "software"})
    if (name.find(mark) != std::string::npos) return true;
  return false;
}

bool Set(const char* hint) {
  const char* value = SDL_GetHint(hint);
  return value && *value;
}

}  // namespace

#ifndef __EMSCRIPTEN__
bool NoGraphicsDevice(const std::string& dev) {
  for (const char* node : {"dri", "nvidiactl", "nvidia0", "mali0", "galcore", "pvrsrvkm", "kgsl-3d0"})
    if (::access((dev + "/" + node).c_str(), F_OK) == 0) return false;
  return true;
}

GlProbe GlProbe::Start() {
  GlProbe probe;
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const char* acceleration = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  if ((driver && *driver) || (acceleration && *acceleration)) return probe;  // the user chose; no probe
#ifdef __linux__
  // Loading a GL driver to hear its name costs more than the first frame (Mesa's software GL maps its
  // compiler). Where the machine has no graphics device, a GL drawing here directly can only draw on the
  // CPU; GL drawn elsewhere (indirect GLX) or a vendor library the user chose is still asked.
  const char* indirect = std::getenv("LIBGL_ALWAYS_INDIRECT");
  const char* vendor = std::getenv("__GLX_VENDOR_LIBRARY_NAME");
  if (!(indirect && *indirect) && !(vendor && *vendor) && NoGraphicsDevice("/dev")) {
    probe._known = kNoDeviceGl;
    return probe;
  }
#endif
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return probe;
  const pid_t child = ::fork();
  if (child == 0) {
    // A process of its own, started before this one's SDL, with a display connection of its own: the GL
    // driver it loads (tens of megabytes for a software GL) goes when it ends.
    ::close(ends[0]);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // It only asks a name and never draws or reads keys, and the first frame waits on it: no rasteriser
    // threads for Mesa's software GL, no compose table for the input method, no display mode queries.
    ::setenv("LP_NUM_THREADS", "0", 1);
    ::setenv("XCOMPOSEFILE", "/dev/null", 1);
    SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
    std::string name;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) name = GlRendererName();
    size_t done = 0;
    while (done < name.size()) {
      const ssize_t n = ::write(ends[1], name.data() + done, name.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  if (child < 0) {
    ::close(ends[0]);
    return probe;
  }
  probe._pid = child;
  probe._fd = ends[0];
  return probe;
}

std::optional<std::string> GlProbe::Name() {
  if (_known) return _known;
  if (_pid <= 0) return std::nullopt;
  // A driver that hangs while it starts must not keep the window from opening: after a while the answer is
  // "no GL" and the default renderer is taken.
  constexpr int kPatienceMs = 3000;
  std::string name;
  char buffer[256];
  const Uint64 until = SDL_GetTicks64() + kPatienceMs;
  for (;;) {
    const Uint64 now = SDL_GetTicks64();
    pollfd ready{_fd, POLLIN, 0};
    if (now >= until || ::poll(&ready, 1, static_cast<int>(until - now)) <= 0) {
      ::kill(_pid, SIGKILL);
      name.clear();
      break;
    }
    const ssize_t n = ::read(_fd, buffer, sizeof buffer);
    if (n <= 0) break;  // the child is done
    name.append(buffer, static_cast<size_t>(n));
  }
  ::close(_fd);
  int status = 0;
  ::waitpid(_pid, &status, 0);
  _pid = -1;
  return name;
}

GlProbe::~GlProbe() {
  if (_pid > 0) Name();
}
#endif

std::unique_ptr<RenderDevice> CreateWindowDevice(void* nativeWindow) {
  return CreateWindowDevice(nativeWindow, std::nullopt);
}

std::unique_ptr<RenderDevice> CreateWindowDevice(void* nativeWindow, std::optional<std::string> glRenderer) {
  auto* window = static_cast<SDL_Window*>(nativeWindow);
  // 2D drawing never tests depth, and SDL asks for a 16-bit depth buffer by default: without one a software
  // GL (llvmpipe) may bin screen-aligned quads as rectangles instead of triangle pairs, about a tenth of a
  // windowed frame's CPU. Read when a GL context is made, as below.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_Renderer* renderer = nullptr;
  // A GL that draws on the CPU (virtual machines, remote desktops, CI) costs several times what SDL's own
  // software renderer does for the same frames, and most of its memory; that renderer then presents
  // straight to the window (X11 shared memory and the like), since presenting through GL would bring the
  // software GL back. A renderer the user asked for (SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION) is
  // left to SDL.
  if (!Set(SDL_HINT_RENDER_DRIVER) && !Set(SDL_HINT_FRAMEBUFFER_ACCELERATION)) {
    const std::string gl = glRenderer ? *glRenderer : GlRendererName();
    if (IsSoftwareGl(gl)) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
      if (renderer)
        Log::Info("the GL driver (" + gl +
                  ") draws on the CPU: drawing with SDL's software renderer, presented without GL");
    }
  }
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    Log::Error(std::string("cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  return std::make_unique<SdlRenderDevice>(renderer, nullptr, software ? window : nullptr);
}

}  // namespace engine
