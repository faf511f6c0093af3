// FontLibrary: the UI's fonts (DejaVu Sans, regular and bold) and text rasterisation through the platform's
// text library. Fonts are found once, in assets/Fonts or the system's font folders, and kept open per pixel
// size (their glyph caches are what makes re-rendering cheap). Lives in the World's Statics, so fonts close
// with the World, before the platform shuts its text library down.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/picture_decoding.h"

namespace engine {

/// Straight-alpha RGBA8 rows, top to bottom; white glyphs, so a vertex colour tints them.
using TextImage = RgbaImage;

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
  /// The line height of the font at `pixelSize`.
  static int LineHeight(int pixelSize, bool bold);

 private:
  NativeFont* Font(int pixelSize, bool bold);

  std::string _regularPath, _boldPath;
  bool _located = false;
  bool _reported = false;
  std::map<std::pair<int, bool>, NativeFont*> _fonts;
};

}  // namespace engine
