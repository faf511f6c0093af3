// FontLibrary: the UI's fonts (DejaVu Sans, regular and bold) and text rasterisation through SDL2_ttf.
// Fonts are found once, in assets/Fonts or the system's font folders, and kept open per pixel size (their glyph
// caches are what makes re-rendering cheap). Lives in the World's Statics, so fonts close with the World,
// before the App shuts SDL2_ttf down.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"

struct _TTF_Font;

namespace engine {

enum class TextAlign { Left, Center, Right };

/// Straight-alpha RGBA8 rows, top to bottom; white glyphs, so a vertex colour tints them.
struct TextImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

class FontLibrary {
 public:
  FontLibrary() = default;
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;
  ~FontLibrary();

  /// Finds both font files; false with a one-line message naming what is missing and where it looked.
  static bool Locate(std::string& error);
  /// Renders UTF-8 `text` at `pixelSize`, wrapping at `wrapWidth` pixels (0: only at line breaks).
  /// An empty text, or no fonts, gives an empty image.
  static TextImage Render(std::string_view text, int pixelSize, bool bold, int wrapWidth, TextAlign align);
  /// The width of one line of `text` in pixels.
  static int LineWidth(std::string_view text, int pixelSize, bool bold);
  /// Whether the font opens at `pixelSize` (one error line the first time it does not).
  static bool Opens(int pixelSize, bool bold);
  /// The line height of the font at `pixelSize`.
  static int LineHeight(int pixelSize, bool bold);

 private:
  _TTF_Font* Font(int pixelSize, bool bold);

  std::string _regularPath, _boldPath;
  bool _located = false;
  bool _reported = false;
  std::map<std::pair<int, bool>, _TTF_Font*> _fonts;
};

}  // namespace engine
