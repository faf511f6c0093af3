/*
 * Finds font files, opens them on demand and serves requests to draw and measure text. The static
 * calls go to the World's FontLibrary, whose Font turns a size, weight and face into an open font
 * and keeps it in _fonts. Font needs the Latin pair first, through Locate, because that pair
 * stands in for a face whose files are not found. Search results are remembered per face; only a
 * failed Latin search is repeated. Without a font, callers get an empty result or a simple
 * default.
 */
#include "engine/widgets/font_library.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/assets/localization.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace engine {

namespace {

struct FaceFiles {
  const char* regular;
  const char* bold;
  const char* package;  // what installs it, for the message when it is missing
  // What its texts are shaped as. DejaVu files its kerning and ligatures under Latin only, so text shaped
  // with no script comes out unkerned ("To" 17 % wider). Each CJK face serves one language, whose forms its
  // subset already holds: those shape with the font's defaults.
  const char* script;
};
// Indexed by face, so the order of the rows must follow the face constants.
constexpr FaceFiles kFiles[FontLibrary::kFaceCount] = {
    {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "install fonts-dejavu-core", "Latn"},
    {"NotoSansJP-Regular.otf", "NotoSansJP-Bold.otf", "build the fonts target (fonts-noto-cjk, fonttools)",
     nullptr},
    {"NotoSansKR-Regular.otf", "NotoSansKR-Bold.otf", "build the fonts target (fonts-noto-cjk, fonttools)",
     nullptr},
    {"NotoSansSC-Regular.otf", "NotoSansSC-Bold.otf", "build the fonts target (fonts-noto-cjk, fonttools)",
     nullptr},
};

// The order is the priority, since Find takes the first match: the game's own Fonts folder comes
// before the build's and the system's. Unset or empty variables add no folder.
std::vector<std::string> FontFolders() {
  std::vector<std::string> folders = {Resources::Root() + "/Fonts"};
#ifdef VELMORA_BUILD_FONTS
  folders.emplace_back(VELMORA_BUILD_FONTS);  // the CJK faces cut to the game's glyphs by this build
#endif
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    folders.push_back(std::string(xdg) + "/fonts");
  if (const char* home = std::getenv("HOME"); home && *home) {
    folders.push_back(std::string(home) + "/.local/share/fonts");
    folders.push_back(std::string(home) + "/.fonts");
  }
  for (const char* f : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                        "/usr/local/share/fonts", "/usr/share/fonts"})
    folders.emplace_back(f);
  return folders;
}

std::string Find(const std::vector<std::string>& folders, const char* file) {
  // The error_code overloads make a missing or unreadable folder count as "not found" instead of
  // throwing.
  std::error_code ec;
  for (const std::string& folder : folders) {
    auto path = std::filesystem::path(folder) / file;
    if (std::filesystem::is_regular_file(path, ec)) return path.string();
  }
  // Distributions disagree on sub-folders under /usr/share/fonts; a search below them finds the file.
  for (const std::string& folder : {std::string("/usr/share/fonts"), std::string("/usr/local/share/fonts")}) {
    if (!std::filesystem::is_directory(folder, ec)) continue;
    // An error ends the walk of this folder only; the next one is still searched.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->path().filename() == file) return it->path().string();
  }
  return {};
}

// The next code point of UTF-8 `s` from `i`; a malformed byte reads as U+FFFD and is stepped over.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  // Needs i < s.size(). The lead byte's high bits tell how many bytes follow; a stray continuation
  // byte gives -1.
  const auto b = static_cast<unsigned char>(s[i]);
  const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  if (extra == 0) {
    ++i;
    return b;
  }
  // The last byte, at i + extra, must lie inside the text. A cut-off E2 82 at the end reads as two
  // U+FFFD, one per byte.
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload bits. For C3 A9, extra is 1, C3 & 1F gives 3, and 3 <<
  // 6 | 29 gives U+00E9.
  char32_t c = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t >> 6) != 0x2) {
      // Only the lead byte is skipped, so in C3 41 the "A" is still read after the U+FFFD.
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (t & 0x3F);
  }
  i += extra + 1;
  return c;
}

}  // namespace

// The library owns its open fonts, so a pointer from Font must not be used after this.
FontLibrary::~FontLibrary() {
  for (auto& [key, font] : _fonts) CloseFont(font);
}

// Matches whole codes only: "zh-Hant" or "ja-JP" gets the Latin face.
int FontLibrary::FaceFor(const std::string& language) {
  if (language == "ja") return kJapanese;
  if (language == "ko") return kKorean;
  if (language == "zh-Hans") return kSimplifiedChinese;
  return kLatin;
}

int FontLibrary::Face() { return FaceFor(Localization::Language()); }

const std::pair<std::string, std::string>& FontLibrary::Paths(int face) {
  if (!_looked[face]) {
    std::vector<std::string> folders = FontFolders();
    _paths[face] = {Find(folders, kFiles[face].regular), Find(folders, kFiles[face].bold)};
    // Set even when nothing was found, so a missing face does not cost a disk search for each
    // text.
    _looked[face] = true;
  }
  return _paths[face];
}

bool FontLibrary::Locate(std::string& error) {
  FontLibrary& lib = Statics<FontLibrary>();
  if (lib._located) return true;
  const auto& [regular, bold] = lib.Paths(kLatin);
  // Both weights are required, so Font can later pick either one without checking.
  if (regular.empty() || bold.empty()) {
    lib._looked[kLatin] = false;  // a later call looks again
    error = std::string("font ") + (regular.empty() ? kFiles[kLatin].regular : kFiles[kLatin].bold) +
            " not found (looked in assets/Fonts and the system font folders; install fonts-dejavu-core)";
    return false;
  }
  lib._located = true;
  return true;
}

NativeFont* FontLibrary::Font(int pixelSize, bool bold, int face) {
  if (!_located) {
    std::string error;
    if (!Locate(error)) {
      // Font runs for every text drawn or measured; the flag keeps a missing font to one log line.
      if (!_reported[kLatin]) Log::Error(error);
      _reported[kLatin] = true;
      return nullptr;
    }
  }
  // Nothing is stored on this path, so the same request can succeed once rasterising is available.
  if (!TextRasterisingAvailable()) return nullptr;  // a bare World with no App: nothing can be rasterised
  if (face < 0 || face >= kFaceCount) face = kLatin;
  const auto& paths = Paths(face);
  // One missing weight sends the whole face to Latin, even if the requested weight exists.
  if (paths.first.empty() || paths.second.empty()) {
    if (!_reported[face])
      Log::Error(std::string("font ") + (paths.first.empty() ? kFiles[face].regular : kFiles[face].bold) +
                 " not found (" + kFiles[face].package + "); drawing in " + kFiles[kLatin].regular);
    _reported[face] = true;
    face = kLatin;
  }
  // Built after the fallback, so a missing face shares the Latin entry instead of opening that
  // font twice.
  auto key = std::make_tuple(face, pixelSize, bold);
  if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
  std::string error;
  NativeFont* font =
      OpenFont(bold ? Paths(face).second : Paths(face).first, pixelSize, error, kFiles[face].script);
  if (!font) Log::Error("cannot open a font: " + error);
  // A null is stored too, so a failed open is tried and logged once per key.
  return _fonts[key] = font;
}

TextImage FontLibrary::Render(std::string_view text, int pixelSize, bool bold, int wrapWidth, TextAlign align,
                              int face) {
  if (text.empty() || pixelSize <= 0) return {};
  NativeFont* font = Statics<FontLibrary>().Font(pixelSize, bold, face);
  if (!font) return {};
  return RenderText(*font, text, wrapWidth, align);
}

int FontLibrary::LineWidth(std::string_view text, int pixelSize, bool bold, int face) {
  if (text.empty() || pixelSize <= 0) return 0;
  NativeFont* font = Statics<FontLibrary>().Font(pixelSize, bold, face);
  return font ? TextWidth(*font, text) : 0;
}

// Also true when the face's files are missing and the Latin font opens in its place.
bool FontLibrary::Opens(int pixelSize, bool bold, int face) {
  return pixelSize > 0 && Statics<FontLibrary>().Font(pixelSize, bold, face) != nullptr;
}

int FontLibrary::LineHeight(int pixelSize, bool bold, int face) {
  if (pixelSize <= 0) return 0;
  NativeFont* font = Statics<FontLibrary>().Font(pixelSize, bold, face);
  // With no font the size itself serves as the height, so lines still take up space: size 24 gives
  // 24.
  return font ? FontLineHeight(*font) : pixelSize;
}

std::u32string FontLibrary::MissingGlyphs(std::string_view text, int pixelSize, bool bold, int face) {
  std::u32string missing;
  NativeFont* font = pixelSize > 0 ? Statics<FontLibrary>().Font(pixelSize, bold, face) : nullptr;
  // Empty here means no font could be asked, so an empty result alone does not prove that the text
  // is covered.
  if (!font) return missing;
  for (size_t i = 0; i < text.size();) {
    char32_t c = NextCodePoint(text, i);
    if (c == U'\n' || c == U'\r' || c == U'\t') continue;
    // Each missing character is listed once, in order of first appearance.
    if (!FontHasGlyph(*font, c) && missing.find(c) == std::u32string::npos) missing += c;
  }
  return missing;
}

}  // namespace engine
