// Rasters kept on disk between runs: found again only for the same picture text and size, never trusted when
// damaged or made under another format, and trimmed oldest-used first.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/picture_decoding.h"
#include "engine/render/raster_cache.h"
#include "support/temp_folder.h"

namespace {

using engine::RasterCache;
using engine::RgbaImage;

// A picture with a gradient and a stroke, so that its pixels differ from place to place.
std::string Svg(const std::string& fill) {
  return R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)svg"
         R"svg(<defs><linearGradient id="g"><stop offset="0" stop-color=")svg" +
         fill +
         R"svg("/><stop offset="1" stop-color="#204080"/></linearGradient></defs>)svg"
         R"svg(<ellipse cx="20" cy="10" rx="18" ry="8" fill="url(#g)" stroke="#101010"/></svg>)svg";
}

RgbaImage Fresh(const std::string& svg, int width, int height) {
  RgbaImage picture;
  EXPECT_TRUE(engine::RasteriseSvg(svg, width, height, picture));
  return picture;
}

void ExpectSame(const RgbaImage& a, const RgbaImage& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_TRUE(a.rgba == b.rgba) << "the pixels differ";
}

class RasterCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { RasterCache::Folder(_dir / "rasters"); }
  void TearDown() override { RasterCache::Folder(""); }
  testing_support::TempFolder _dir;
};

TEST_F(RasterCacheTest, AKeptRasterIsFoundOnlyForTheSamePictureAtTheSameSize) {
  const std::string svg = Svg("#e03020");
  RgbaImage made;
  ASSERT_TRUE(RasterCache::Rasterise(svg, 40, 20, made));
  ExpectSame(made, Fresh(svg, 40, 20));
  ASSERT_TRUE(std::filesystem::exists(RasterCache::EntryPath(svg, 40, 20)));

  RgbaImage kept;
  ASSERT_TRUE(RasterCache::Load(svg, 40, 20, kept));
  ExpectSame(kept, made);
  EXPECT_FALSE(RasterCache::Load(svg, 80, 40, kept)) << "another size";
  EXPECT_FALSE(RasterCache::Load(Svg("#e03021"), 40, 20, kept)) << "an edited picture";

  // A size asked for that keeps the aspect narrower than asked is stored and found as the rasteriser made it.
  RgbaImage odd;
  ASSERT_TRUE(RasterCache::Rasterise(svg, 64, 20, odd));
  ASSERT_TRUE(RasterCache::Load(svg, 64, 20, kept));
  ExpectSame(kept, Fresh(svg, 64, 20));

  // What is kept is what is drawn: a hit is not rasterised again.
  RgbaImage marked = made;
  marked.rgba[0] ^= 0xFF;
  RasterCache::Store(svg, 40, 20, marked);
  RgbaImage drawn;
  ASSERT_TRUE(RasterCache::Rasterise(svg, 40, 20, drawn));
  ExpectSame(drawn, marked);
}

TEST_F(RasterCacheTest, ADamagedOrStaleEntryIsIgnoredAndWrittenAgain) {
  const std::string svg = Svg("#30c040");
  const RgbaImage truth = Fresh(svg, 40, 20);
  RgbaImage first;
  ASSERT_TRUE(RasterCache::Rasterise(svg, 40, 20, first));
  const std::string path = RasterCache::EntryPath(svg, 40, 20);
  const std::string whole = testing_support::ReadWholeFile(path);
  ASSERT_GT(whole.size(), 48u);

  auto flipped = [&](size_t at) {
    std::string bytes = whole;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"cut short", whole.substr(0, whole.size() - 7)},
      {"a pixel changed", flipped(whole.size() - 3)},
      {"an older format", flipped(4)},
      {"made for another picture under the same name", flipped(40 - 5)},
      {"a raster larger than the size asked for", flipped(16)},
      {"longer than its pixels", whole + "extra"},
      {"empty", ""},
      {"not an entry at all", "GIF89a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::WriteWholeFile(path, c.bytes);
    RgbaImage loaded;
    EXPECT_FALSE(RasterCache::Load(svg, 40, 20, loaded));
    RgbaImage drawn;
    ASSERT_TRUE(RasterCache::Rasterise(svg, 40, 20, drawn));
    ExpectSame(drawn, truth);
    EXPECT_EQ(testing_support::ReadWholeFile(path), whole) << "written again";
  }
}

TEST_F(RasterCacheTest, TheFolderIsTrimmedToItsLimitDroppingTheEntriesUsedLongestAgo) {
  const size_t entry = 48 + 16 * 8 * 4;  // a 16 × 8 raster and its header
  RasterCache::Folder(_dir / "rasters", entry * 7 / 2);
  std::vector<std::string> svgs;
  for (const char* fill : {"#100000", "#200000", "#300000", "#400000"}) svgs.push_back(Svg(fill));
  RgbaImage picture;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(RasterCache::Rasterise(svgs[i], 16, 8, picture));
  // Made one after the other a while ago; the first is then used again.
  const auto now = std::filesystem::file_time_type::clock::now();
  for (int i = 0; i < 3; ++i)
    std::filesystem::last_write_time(RasterCache::EntryPath(svgs[i], 16, 8),
                                     now - std::chrono::minutes(30 - 10 * i));
  ASSERT_TRUE(RasterCache::Load(svgs[0], 16, 8, picture));

  // A fourth goes over the limit: the folder goes down to three quarters of it.
  ASSERT_TRUE(RasterCache::Rasterise(svgs[3], 16, 8, picture));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(std::filesystem::exists(RasterCache::EntryPath(svgs[i], 16, 8)), i == 0 || i == 3)
        << "entry " << i;
}

TEST(RasterCacheOff, WithoutAFolderNothingIsKeptAndPicturesStillRasterise) {
  RasterCache::Folder("");
  const std::string svg = Svg("#808080");
  RgbaImage picture;
  ASSERT_TRUE(RasterCache::Rasterise(svg, 40, 20, picture));
  ExpectSame(picture, Fresh(svg, 40, 20));
  EXPECT_FALSE(RasterCache::Load(svg, 40, 20, picture));
  EXPECT_EQ(RasterCache::EntryPath(svg, 40, 20), "");
}

}  // namespace
