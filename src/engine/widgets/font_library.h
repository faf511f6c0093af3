// FontLibrary: the UI's fonts and text rasterisation through the platform's text library. Latin scripts use
// DejaVu Sans; Japanese, Korean and Simplified Chinese each their own Noto Sans CJK face (one Han face would
// draw the other two languages' characters in the wrong forms), cut at build time to the glyphs the game
// shows. The face follows the player's language. Fonts are found once, in assets/Fonts, the build's font
// folder or the system's font folders, and kept open per face and pixel size (their glyph caches are what
// makes re-rendering cheap). Lives in the World's Statics, so fonts close
// with the World, before the platform shuts its text library down.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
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

  enum Faces : int { kLatin, kJapanese, kKorean, kSimplifiedChinese, kFaceCount };
  /// The face the current language is drawn in.
  static int Face();
  /// The face a language is drawn in.
  static int FaceFor(const std::string& language);

  /// Finds the Latin font files; false with a one-line message naming what is missing and where it looked.
  /// A CJK face is looked for when first needed, and a missing one is reported once and drawn in Latin.
  static bool Locate(std::string& error);
  /// Renders UTF-8 `text` at `pixelSize`, wrapping at `wrapWidth` pixels (0: only at line breaks).
  /// An empty text, or no fonts, gives an empty image.
  static TextImage Render(std::string_view text, int pixelSize, bool bold, int wrapWidth, TextAlign align,
                          int face = Face());
  /// The width of one line of `text` in pixels.
  static int LineWidth(std::string_view text, int pixelSize, bool bold, int face = Face());
  /// Whether the font opens at `pixelSize` (one error line the first time it does not).
  static bool Opens(int pixelSize, bool bold, int face = Face());
  /// The line height of the font at `pixelSize`.
  static int LineHeight(int pixelSize, bool bold, int face = Face());
  /// The characters of `text` (other than line breaks) the face has no glyph for, each once.
  static std::u32string MissingGlyphs(std::string_view text, int pixelSize, bool bold, int face = Face());

 private:
  NativeFont* Font(int pixelSize, bool bold, int face);
  /// The face's files, looked for on first use; empty paths when they are missing.
  const std::pair<std::string, std::string>& Paths(int face);

  std::pair<std::string, std::string> _paths[kFaceCount];  // regular, bold
  bool _looked[kFaceCount] = {};
  bool _located = false;
  bool _reported[kFaceCount] = {};
  std::map<std::tuple<int, int, bool>, NativeFont*> _fonts;
};

}  // namespace engine
