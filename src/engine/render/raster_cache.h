// RasterCache: vector pictures rasterised in an earlier run, kept on disk so that the next run's first
// frames copy them instead of rasterising them again (most of a windowed start's drawing). An entry is found
// by the picture's text, the size asked for and the rasteriser that made it, so an edited picture, another
// size or another rasteriser finds none. Entries are written whole under a temporary name and renamed into
// place, read back only when their header, size and checksum hold (a damaged one counts as missing and is
// written again), and the folder is kept under a size limit, the entries used longest ago going first.
//
// Off until given a folder: headless runs, tests and the page keep nothing. Safe to call from the threads
// that rasterise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/picture_decoding.h"

namespace engine {

class RasterCache {
 public:
  /// Rasters the folder may hold before the oldest are removed.
  static constexpr uint64_t kDefaultLimitBytes = uint64_t{96} << 20;

  /// Keeps rasters in `folder` (made when the first is stored); empty turns the cache off.
  static void Folder(std::string folder, uint64_t limitBytes = kDefaultLimitBytes);
  static std::string Folder();
  /// The folder a program's rasters go in: $XDG_CACHE_HOME/<program>/rasters, else ~/.cache/…; empty where
  /// neither is known.
  static std::string DefaultFolder(const std::string& program);

  /// The raster of `svg` made at `width` × `height`, if one is kept and whole.
  static bool Load(std::string_view svg, int width, int height, RgbaImage& out);
  /// Keeps `picture`, the raster of `svg` asked for at `width` × `height`. Failures are silent: the cache
  /// only ever saves work.
  static void Store(std::string_view svg, int width, int height, const RgbaImage& picture);

  /// Rasterises `svg` as RasteriseSvg does, taking a kept raster where there is one and keeping a new one.
  static bool Rasterise(std::string_view svg, int width, int height, RgbaImage& out);

  /// The entry's file for `svg` at `width` × `height` (for tests that damage one).
  static std::string EntryPath(std::string_view svg, int width, int height);
};

}  // namespace engine
