#include "engine/widgets/font_library.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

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

std::vector<std::string> FontFolders() {
  std::vector<std::string> folders = {Resources::Root() + "/Fonts"};
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) folders.push_back(std::string(xdg) + "/fonts");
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
  if (!TTF_WasInit()) return;  // SDL2_ttf already gone: the fonts died with it
  for (auto& [key, font] : _fonts)
    if (font) TTF_CloseFont(font);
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
  lib._located = true;
  return true;
}

_TTF_Font* FontLibrary::Font(int pixelSize, bool bold) {
  if (!_located) {
    std::string error;
    if (!Locate(error)) {
      if (!_reported) Log::Error(error);
      _reported = true;
      return nullptr;
    }
  }
  if (!TTF_WasInit()) return nullptr;  // a bare World with no App: nothing can be rasterised
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFont((bold ? _boldPath : _regularPath).c_str(), pixelSize);
  if (!font) Log::Error(std::string("cannot open a font: ") + TTF_GetError());
  else TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  return _fonts[key] = font;
}

TextImage FontLibrary::Render(std::string_view text, int pixelSize, bool bold, int wrapWidth, TextAlign align) {
  TextImage image;
  if (text.empty() || pixelSize <= 0) return image;
  TTF_Font* font = Statics<FontLibrary>().Font(pixelSize, bold);
  if (!font) return image;
  TTF_SetFontWrappedAlign(font, align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                            : TTF_WRAPPED_ALIGN_LEFT);
  std::string s(text);
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), SDL_Color{255, 255, 255, 255},
                                                        static_cast<Uint32>(std::max(0, wrapWidth)));
  if (!surface) return image;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(image.rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
                static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(rgba->w) * 4);
  SDL_FreeSurface(rgba);
  return image;
}

int FontLibrary::LineWidth(std::string_view text, int pixelSize, bool bold) {
  if (text.empty() || pixelSize <= 0) return 0;
  TTF_Font* font = Statics<FontLibrary>().Font(pixelSize, bold);
  if (!font) return 0;
  int w = 0, h = 0;
  std::string s(text);
  TTF_SizeUTF8(font, s.c_str(), &w, &h);
  return w;
}

bool FontLibrary::Opens(int pixelSize, bool bold) {
  return pixelSize > 0 && Statics<FontLibrary>().Font(pixelSize, bold) != nullptr;
}

int FontLibrary::LineHeight(int pixelSize, bool bold) {
  if (pixelSize <= 0) return 0;
  TTF_Font* font = Statics<FontLibrary>().Font(pixelSize, bold);
  return font ? TTF_FontHeight(font) : pixelSize;
}

}  // namespace engine
