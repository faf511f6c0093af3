// SDL_image and SDL_ttf behind the platform's media verbs.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/platform/picture_decoding.h"

struct engine::NativeFont {
  TTF_Font* font;
};

namespace engine {

namespace {

// Copies the surface into tightly packed rows; the surface stays the caller's to free. ABGR8888
// names the packed 32-bit value, so on a little-endian machine the bytes lie in memory as R, G, B,
// A. On failure `out` is left untouched.
bool ToRgba(SDL_Surface* surface, RgbaImage& out) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!rgba) return false;
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
  // Row by row, because SDL may pad its rows: the pitch can be larger than the width × 4 bytes
  // that the output uses.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
                static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(rgba->w) * 4);
  SDL_FreeSurface(rgba);
  return true;
}

// Hands a decoded surface over as RGBA and frees it. A conversion that fails keeps the picture's size with no
// pixels, which the sprite loader reports as a picture it cannot use.
void TakeSurface(SDL_Surface* surface, RgbaImage& out) {
  if (!ToRgba(surface, out)) {
    out.width = surface->w;
    out.height = surface->h;
    out.rgba.clear();
  }
  SDL_FreeSurface(surface);
}

}  // namespace

bool DecodePicture(std::string_view bytes, RgbaImage& out, std::string& error) {
  // The size is read from the header before anything is decoded: the decoder would allocate whatever a file
  // claims (100000 x 100000 is 40 GB). Only PNG is read, so no other format's header needs reading.
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto byte = [&](size_t at) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])); };
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 || bytes.substr(12, 4) != "IHDR") {
    error = "not a PNG picture";
    return false;
  }
  auto be32 = [&](size_t at) {
    return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
  };
  const uint32_t width = be32(16), height = be32(20);
  if (width > kMaxPictureSide || height > kMaxPictureSide ||
      static_cast<uint64_t>(width) * height > kMaxPicturePixels) {
    error = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels, more than " + std::to_string(kMaxPictureSide) + " a side or " +
            std::to_string(kMaxPicturePixels >> 20) + " megapixels in all";
    return false;
  }
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    error = "the file is too large";
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surface = IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  if (!surface) {
    error = IMG_GetError();
    return false;
  }
  TakeSurface(surface, out);
  return true;
}

bool RasteriseSvg(std::string_view svg, int width, int height, RgbaImage& out) {
  // A root tag that never closes gives the parser no size, and SDL_image then loses the parse it made; the
  // text would draw nothing anyway.
  const size_t root = svg.find("<svg");
  if (root == std::string_view::npos || svg.find('>', root) == std::string_view::npos) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  if (!surface) return false;
  TakeSurface(surface, out);
  return true;
}

std::string RasteriserVersion() {
  const SDL_version* v = IMG_Linked_Version();
  return "SDL_image " + std::to_string(v->major) + "." + std::to_string(v->minor) + "." +
         std::to_string(v->patch);
}

void EndDecodingThread() {
  // SDL frees a thread's error text only for threads it started itself.
  SDL_TLSCleanup();
}

bool TextRasterisingAvailable() { return TTF_WasInit() != 0; }

NativeFont* OpenFont(const std::string& path, int pixelSize, std::string& error, const char* script) {
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) {
    error = TTF_GetError();
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  // Fails only where SDL2_ttf shapes without HarfBuzz, which then has no scripts to choose between.
  if (script) TTF_SetFontScriptName(font, script);
  return new NativeFont{font};
}

void CloseFont(NativeFont* font) {
  if (!font) return;
  // TTF_CloseFont needs the running library, so after shutdown only the wrapper is deleted.
  if (TTF_WasInit()) TTF_CloseFont(font->font);
  delete font;
}

RgbaImage RenderText(NativeFont& font, std::string_view text, int wrapWidth, TextAlign align) {
  RgbaImage image;
  // Alignment is state kept on the font, so it is set before each render; otherwise the last
  // caller's choice would carry over.
  TTF_SetFontWrappedAlign(font.font, align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                     : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_LEFT);
  // A string_view need not end in a null byte, which SDL_ttf relies on.
  std::string s(text);
  // A negative width counts as 0; cast directly, -1 would become a wrap width of 4294967295.
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font.font, s.c_str(), SDL_Color{255, 255, 255, 255},
                                                        static_cast<Uint32>(std::max(0, wrapWidth)));
  if (!surface) return image;
  if (!ToRgba(surface, image)) image = {};
  SDL_FreeSurface(surface);
  return image;
}

int TextWidth(NativeFont& font, std::string_view text) {
  int w = 0, h = 0;
  std::string s(text);
  TTF_SizeUTF8(font.font, s.c_str(), &w, &h);
  return w;
}

int FontLineHeight(NativeFont& font) { return TTF_FontHeight(font.font); }

bool FontHasGlyph(NativeFont& font, char32_t c) { return TTF_GlyphIsProvided32(font.font, c) != 0; }

}  // namespace engine
