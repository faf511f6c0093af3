// Picture decoding and text rasterising, done by the platform's libraries (src/engine/platform/sdl/ for SDL
// builds). Every result is straight-alpha RGBA8 rows, top row first. These are the only media verbs the
// subsystems need, so render and widgets never see a platform type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

/// The largest picture DecodePicture decodes: 16384 pixels a side and 64 megapixels (256 MB of RGBA).
inline constexpr uint32_t kMaxPictureSide = 16384;
inline constexpr uint64_t kMaxPicturePixels = uint64_t{64} << 20;
/// Decodes a PNG file's bytes. False with the reason in `error`: not a PNG, larger than the limits above
/// (told from the header, before anything is decoded), or what the decoder found.
bool DecodePicture(std::string_view bytes, RgbaImage& out, std::string& error);
/// Rasterises SVG text into `width` × `height` pixels (the aspect is kept, drawn from the top-left; the
/// image may come out smaller along one side). False when the rasteriser cannot.
bool RasteriseSvg(std::string_view svg, int width, int height, RgbaImage& out);
/// Names the rasteriser and its version: rasters kept between runs are only reused from the same one.
std::string RasteriserVersion();
/// Frees what the decoders keep for the calling thread (their last error text). A thread the engine starts
/// for decoding calls it before it ends; the main thread's is freed at shut-down.
void EndDecodingThread();

enum class TextAlign { Left, Center, Right };

/// An open font at one pixel size; owned by whoever opened it, closed with CloseFont.
struct NativeFont;

/// False while the platform's text library is not running (a bare World with no App).
bool TextRasterisingAvailable();
/// Null with the reason in `error` when the file cannot be opened as a font. `script` (an ISO 15924 code such
/// as "Latn"; null for none) is the script its texts are shaped as: without one a font's kerning and
/// ligatures that it files under a script are left out.
NativeFont* OpenFont(const std::string& path, int pixelSize, std::string& error,
                     const char* script = nullptr);
/// Does nothing once the text library has shut down (the fonts died with it).
void CloseFont(NativeFont* font);
/// White glyphs, so a vertex colour tints them; wrapped at `wrapWidth` pixels (0: only at line breaks).
/// Empty for an empty text or when the library fails.
RgbaImage RenderText(NativeFont& font, std::string_view text, int wrapWidth, TextAlign align);
/// The width of one line of `text` in pixels.
int TextWidth(NativeFont& font, std::string_view text);
int FontLineHeight(NativeFont& font);
/// Whether the font has a glyph for the character (else it draws a placeholder box).
bool FontHasGlyph(NativeFont& font, char32_t c);

}  // namespace engine
