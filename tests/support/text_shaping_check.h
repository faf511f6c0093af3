// Whether SDL2_ttf shapes text (HarfBuzz) rather than placing one glyph after another, with a font opened as
// the font library opens its Latin face (shaped as Latin script): a shaped "fi" draws the font's fi ligature,
// "To" tucks the o under the T's bar, and a combining acute after a capital E sits where the precomposed É
// has it. Without shaping the f and i stay apart, "To" is as wide as its letters and the acute stays at
// lower-case height, through the E's top bar. Shared by the native test and the browser build's check, which
// runs it on the fonts the page ships.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdlib>
#include <string>

namespace text_shaping {

struct Ink {
  int width = 0, height = 0;
  int top = -1, bottom = -1;  // rows with any coverage over half, -1 for none
  std::string alpha;          // coverage by pixel, row by row
};

inline Ink Render(TTF_Font* font, const char* utf8) {
  Ink ink;
  SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, utf8, SDL_Color{255, 255, 255, 255});
  if (!drawn) return ink;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(drawn);
  if (!s) return ink;
  ink.width = s->w;
  ink.height = s->h;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const auto a = static_cast<unsigned char>(row[x] >> 24);
      ink.alpha.push_back(static_cast<char>(a));
      if (a > 127) {
        if (ink.top < 0) ink.top = y;
        ink.bottom = y;
      }
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return ink;
}

/// Mean coverage difference of two pictures of one size, 0 (same) to 255; 255 when the sizes differ.
inline int Difference(const Ink& a, const Ink& b) {
  if (a.width != b.width || a.height != b.height || a.alpha.empty()) return 255;
  long long sum = 0;
  for (size_t i = 0; i < a.alpha.size(); ++i)
    sum += std::abs(static_cast<unsigned char>(a.alpha[i]) - static_cast<unsigned char>(b.alpha[i]));
  return static_cast<int>(sum * 100 / static_cast<long long>(a.alpha.size()));  // hundredths of a level
}

/// What is wrong with the shaping of the font at `path` (empty: it shapes). 96 px, so that a mark drawn at
/// the wrong height is many rows off.
inline std::string Faults(const char* path) {
  if (!TTF_WasInit() && TTF_Init() != 0) return std::string("TTF_Init: ") + TTF_GetError();
  TTF_Font* font = TTF_OpenFont(path, 96);
  if (!font) return std::string("cannot open ") + path + ": " + TTF_GetError();
  if (TTF_SetFontScriptName(font, "Latn") != 0) {
    TTF_CloseFont(font);
    return "SDL2_ttf has no HarfBuzz (it takes no script to shape as)";
  }
  std::string faults;
  int to = 0, t = 0, o = 0, h = 0;
  TTF_SizeUTF8(font, "To", &to, &h);
  TTF_SizeUTF8(font, "T", &t, &h);
  TTF_SizeUTF8(font, "o", &o, &h);
  if (to > t + o - 6)
    faults += "\"To\" is " + std::to_string(to) + " px wide, unkerned (T " + std::to_string(t) + " + o " +
              std::to_string(o) + "); ";
  const Ink shaped = Render(font, "fi");
  const Ink ligature = Render(font, "\xEF\xAC\x81");  // U+FB01, the font's own fi ligature
  if (shaped.alpha.empty() || ligature.alpha.empty())
    faults += "\"fi\" or its ligature did not render; ";
  else if (const int d = Difference(shaped, ligature); d > 50)
    faults += "\"fi\" is not drawn as the ligature (" + std::to_string(shaped.width) + " vs " +
              std::to_string(ligature.width) + " px wide, mean difference " + std::to_string(d) + "/100); ";
  const Ink combined = Render(font, "E\xCC\x81");    // E + U+0301 COMBINING ACUTE ACCENT
  const Ink precomposed = Render(font, "\xC3\x89");  // U+00C9
  const Ink bare = Render(font, "E");
  if (combined.top < 0 || precomposed.top < 0 || bare.top < 0)
    faults += "E, E + acute or \u00C9 did not render; ";
  else if (std::abs(combined.top - precomposed.top) > 2 || combined.top >= bare.top - 8)
    faults += "the acute over E starts at row " + std::to_string(combined.top) + ", \u00C9's at row " +
              std::to_string(precomposed.top) + " and E's at row " + std::to_string(bare.top) + "; ";
  TTF_CloseFont(font);
  return faults;
}

}  // namespace text_shaping
