// Bitmap pictures from files: the size a PNG's header claims is judged before anything is decoded.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/picture_decoding.h"

namespace {

// A real PNG of one colour, as a file holds it.
std::string PngBytes(int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  EXPECT_NE(surface, nullptr) << SDL_GetError();
  if (!surface) return {};
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 40, 10, 255));
  // The memory stream cannot grow, so the buffer has to be larger than any picture made here; one
  // colour compresses to far less than 1 MiB.
  std::vector<char> buffer(1 << 20);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  // The last argument, 0, keeps the stream open, as its position is still needed below.
  EXPECT_EQ(IMG_SavePNG_RW(surface, rw, 0), 0) << IMG_GetError();
  // The position after saving is the length of the file; the rest of the buffer is unused. It must
  // be read before the stream is closed.
  std::string bytes(buffer.data(), static_cast<size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(surface);
  return bytes;
}

// `png` with the width and height in its header replaced (its checksum then no longer matches).
std::string Claiming(std::string png, uint32_t width, uint32_t height) {
  // A PNG starts with 8 signature bytes, then the first chunk's length and type of 4 bytes each,
  // so the width is at byte 16 and the height at 20, highest byte first. 16385 becomes 00 00 40
  // 01. The picture must hold at least 24 bytes.
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  return png;
}

TEST(Pictures, APngWithinTheLimitsDecodesAndALargerOneIsRefusedFromItsHeader) {
  const std::string small = PngBytes(64, 32);
  struct Case {
    const char* name;
    std::string bytes;
    const char* refusal;  // null: decodes
  };
  // 8193 x 8193 has sides shorter than the refused 16385, so only the total of about 67 million
  // pixels can rule it out. The cut at 20 bytes falls after the width and before the height.
  const std::vector<Case> cases = {
      {"small", small, nullptr},
      {"wider than a side may be, and real", PngBytes(16385, 2), "16385 x 2 pixels"},
      {"taller than a side may be", Claiming(small, 1, 16385), "1 x 16385 pixels"},
      {"more pixels than in all", Claiming(small, 8193, 8193), "8193 x 8193 pixels"},
      {"forty gigabytes", Claiming(small, 100000, 100000), "100000 x 100000 pixels"},
      {"not a PNG", "GIF89a" + small.substr(6), "not a PNG picture"},
      {"cut short", small.substr(0, 20), "not a PNG picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::RgbaImage image;
    std::string error;
    const bool decoded = engine::DecodePicture(c.bytes, image, error);
    if (!c.refusal) {
      ASSERT_TRUE(decoded) << error;
      EXPECT_EQ(image.width, 64);
      EXPECT_EQ(image.height, 32);
      // Four bytes per pixel with no padding between rows.
      ASSERT_EQ(image.rgba.size(), 64u * 32u * 4u);
      EXPECT_EQ(image.rgba[0], 200);
      continue;
    }
    EXPECT_FALSE(decoded);
    EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    // A refused picture must leave no pixels behind in the output.
    EXPECT_TRUE(image.rgba.empty());
  }
}

}  // namespace
