/*
 * Finds the two font files, opens fonts on demand and measures or renders text with them. The
 * static calls go to the World's one instance, whose Font runs Locate until it has succeeded and
 * then serves fonts from a cache keyed by pixel size and weight. Where no font can be had,
 * rendering gives an empty image and measuring gives a fallback number.
 */
#include "engine/widgets/font_library.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace engine {

namespace {

constexpr const char* kRegular = "DejaVuSans.ttf";
constexpr const char* kBold = "DejaVuSans-Bold.ttf";

// Order is priority: the game's own Fonts folder comes first, so a file there wins over an
// installed one. An unset or empty variable adds no folder.
std::vector<std::string> FontFolders() {
  std::vector<std::string> folders = {Resources::Root() + "/Fonts"};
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
  // The error_code overloads turn a missing or unreadable folder into a plain miss instead of an
  // exception.
  std::error_code ec;
  for (const std::string& folder : folders) {
    auto path = std::filesystem::path(folder) / file;
    if (std::filesystem::is_regular_file(path, ec)) return path.string();
  }
  // Distributions disagree on sub-folders under /usr/share/fonts; a search below them finds the file.
  for (const std::string& folder : {std::string("/usr/share/fonts"), std::string("/usr/local/share/fonts")}) {
    if (!std::filesystem::is_directory(folder, ec)) continue;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->path().filename() == file) return it->path().string();
  }
  return {};
}

}  // namespace

FontLibrary::~FontLibrary() {
  for (auto& [key, font] : _fonts) CloseFont(font);
}

bool FontLibrary::Locate(std::string& error) {
  FontLibrary& lib = Statics<FontLibrary>();
  if (lib._located) return true;
  std::vector<std::string> folders = FontFolders();
  lib._regularPath = Find(folders, kRegular);
  lib._boldPath = Find(folders, kBold);
  if (lib._regularPath.empty() || lib._boldPath.empty()) {
    error = std::string("font ") + (lib._regularPath.empty() ? kRegular : kBold) +
            " not found (looked in assets/Fonts and the system font folders; install fonts-dejavu-core)";
    return false;
  }
  // Set only when both files were found, so a failed search is repeated on the next call and can
  // pick up fonts installed meanwhile.
  lib._located = true;
  return true;
}

NativeFont* FontLibrary::Font(int pixelSize, bool bold) {
  if (!_located) {
    std::string error;
    if (!Locate(error)) {
      // Logged once per library, since each text call that needs a font comes through here while
      // the files are missing.
      if (!_reported) Log::Error(error);
      _reported = true;
      return nullptr;
    }
  }
  // Returns before the cache is touched, so no null is stored for a size that could open later.
  if (!TextRasterisingAvailable()) return nullptr;  // a bare World with no App: nothing can be rasterised
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
  std::string error;
  NativeFont* font = OpenFont(bold ? _boldPath : _regularPath, pixelSize, error);
  if (!font) Log::Error("cannot open a font: " + error);
  // A failed open is cached as null too, so the same size and weight is neither tried nor logged
  // again.
  return _fonts[key] = font;
}

TextImage FontLibrary::Render(std::string_view text, int pixelSize, bool bold, int wrapWidth,
                              TextAlign align) {
  if (text.empty() || pixelSize <= 0) return {};
  NativeFont* font = Statics<FontLibrary>().Font(pixelSize, bold);
  if (!font) return {};
  return RenderText(*font, text, wrapWidth, align);
}

int FontLibrary::LineWidth(std::string_view text, int pixelSize, bool bold) {
  if (text.empty() || pixelSize <= 0) return 0;
  NativeFont* font = Statics<FontLibrary>().Font(pixelSize, bold);
  return font ? TextWidth(*font, text) : 0;
}

bool FontLibrary::Opens(int pixelSize, bool bold) {
  return pixelSize > 0 && Statics<FontLibrary>().Font(pixelSize, bold) != nullptr;
}

int FontLibrary::LineHeight(int pixelSize, bool bold) {
  if (pixelSize <= 0) return 0;
  NativeFont* font = Statics<FontLibrary>().Font(pixelSize, bold);
  // Without a font the pixel size stands in, so lines keep a usable height.
  return font ? FontLineHeight(*font) : pixelSize;
}

}  // namespace engine
