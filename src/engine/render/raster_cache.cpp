#include "engine/render/raster_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// Raised whenever the entry layout or what is hashed changes: older entries then match no name.
constexpr uint32_t kFormat = 1;
constexpr char kMagic[4] = {'V', 'R', 'A', 'S'};

struct Header {
  char magic[4];
  uint32_t format;
  uint32_t width, height;                // the size asked for
  uint32_t pictureWidth, pictureHeight;  // the raster's own (the aspect kept, one side may be smaller)
  uint64_t svgBytes;
  uint64_t svgCheck;     // a second hash of the picture's text, under another seed than the name's
  uint64_t pixelsCheck;  // of the pixels that follow
};
static_assert(sizeof(Header) == 48);

struct CacheState {
  std::mutex mutex;
  std::string folder;
  uint64_t limit = RasterCache::kDefaultLimitBytes;
  uint64_t storedSinceTrim = 0;
  bool trimmed = false;  // the folder has been measured once in this run
};

CacheState& State() {
  static CacheState state;
  return state;
}

uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

// A quick 64-bit hash over four independent lanes of words: a checksum for megabytes of pixels must cost
// far less than rasterising them again.
uint64_t Hash(const void* data, size_t size, uint64_t seed) {
  constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ULL, kMul = 0x87C37B91114253D5ULL;
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t lanes[4] = {seed, seed ^ kOdd, seed + kOdd, seed - kOdd};
  size_t i = 0;
  for (; i + 32 <= size; i += 32)
    for (int j = 0; j < 4; ++j) {
      uint64_t word;
      std::memcpy(&word, p + i + 8 * j, 8);
      lanes[j] = std::rotl(lanes[j] ^ (word * kOdd), 31) * kMul;
    }
  uint64_t h = Mix(lanes[0]) ^ std::rotl(Mix(lanes[1]), 17) ^ std::rotl(Mix(lanes[2]), 34) ^
               std::rotl(Mix(lanes[3]), 51);
  for (; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ULL;
  return Mix(h ^ size);
}

// The rasteriser's name and version are part of every key: another one may draw the same text otherwise.
uint64_t RasteriserSeed() {
  static const uint64_t seed = [] {
    const std::string version = RasteriserVersion();
    return Hash(version.data(), version.size(), kFormat);
  }();
  return seed;
}

uint64_t TextCheck(std::string_view svg) { return Hash(svg.data(), svg.size(), ~RasteriserSeed()); }

std::string Name(std::string_view svg, int width, int height) {
  static const char* const kHex = "0123456789abcdef";
  uint64_t key = Hash(svg.data(), svg.size(), RasteriserSeed());
  std::string name(16, '0');
  for (int i = 15; i >= 0; --i, key >>= 4) name[static_cast<size_t>(i)] = kHex[key & 15];
  return name + "-" + std::to_string(width) + "x" + std::to_string(height) + ".raster";
}

bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Removes the entries used longest ago (reading one marks it used) until the folder holds three quarters of
// the limit. Files of other programs are never there; half-written ones of a run that died count too.
void Trim(const std::string& folder, uint64_t limit) {
  namespace fs = std::filesystem;
  struct Entry {
    fs::file_time_type used;
    uint64_t bytes;
    fs::path path;
  };
  std::vector<Entry> entries;
  uint64_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e;
    if (!it->is_regular_file(e) || e) continue;
    const uint64_t bytes = it->file_size(e);
    if (e) continue;
    const auto used = it->last_write_time(e);
    if (e) continue;
    entries.push_back({used, bytes, it->path()});
    total += bytes;
  }
  if (total <= limit) return;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
  for (const Entry& entry : entries) {
    if (total <= limit / 4 * 3) break;
    std::error_code e;
    if (fs::remove(entry.path, e)) total -= entry.bytes;
  }
}

}  // namespace

void RasterCache::Folder(std::string folder, uint64_t limitBytes) {
  CacheState& state = State();
  std::lock_guard lock(state.mutex);
  state.folder = std::move(folder);
  state.limit = limitBytes;
  state.storedSinceTrim = 0;
  state.trimmed = false;
}

std::string RasterCache::Folder() {
  CacheState& state = State();
  std::lock_guard lock(state.mutex);
  return state.folder;
}

std::string RasterCache::DefaultFolder(const std::string& program) {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
    return std::string(xdg) + "/" + program + "/rasters";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.cache/" + program + "/rasters";
  return {};
}

std::string RasterCache::EntryPath(std::string_view svg, int width, int height) {
  const std::string folder = Folder();
  return folder.empty() ? std::string() : folder + "/" + Name(svg, width, height);
}

bool RasterCache::Load(std::string_view svg, int width, int height, RgbaImage& out) {
  const std::string path = EntryPath(svg, width, height);
  if (path.empty() || width <= 0 || height <= 0) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  Header header{};
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && ReadAll(fd, &header, sizeof header) &&
            std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.format == kFormat &&
            header.width == static_cast<uint32_t>(width) && header.height == static_cast<uint32_t>(height) &&
            header.pictureWidth >= 1 && header.pictureWidth <= header.width && header.pictureHeight >= 1 &&
            header.pictureHeight <= header.height && header.svgBytes == svg.size() &&
            header.svgCheck == TextCheck(svg);
  const size_t bytes = ok ? size_t{header.pictureWidth} * header.pictureHeight * 4 : 0;
  ok = ok && static_cast<uint64_t>(info.st_size) == sizeof header + bytes;
  RgbaImage picture;
  if (ok) {
    picture.width = static_cast<int>(header.pictureWidth);
    picture.height = static_cast<int>(header.pictureHeight);
    picture.rgba.resize(bytes);
    ok = ReadAll(fd, picture.rgba.data(), bytes) && Hash(picture.rgba.data(), bytes, 0) == header.pixelsCheck;
  }
  if (ok) ::futimens(fd, nullptr);  // used now: the last to go when the folder is trimmed
  ::close(fd);
  if (ok) out = std::move(picture);
  return ok;
}

void RasterCache::Store(std::string_view svg, int width, int height, const RgbaImage& picture) {
  const std::string path = EntryPath(svg, width, height);
  const size_t bytes = size_t(std::max(0, picture.width)) * size_t(std::max(0, picture.height)) * 4;
  if (path.empty() || picture.width <= 0 || picture.height <= 0 || picture.width > width ||
      picture.height > height || picture.rgba.size() != bytes)
    return;
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.format = kFormat;
  header.width = static_cast<uint32_t>(width);
  header.height = static_cast<uint32_t>(height);
  header.pictureWidth = static_cast<uint32_t>(picture.width);
  header.pictureHeight = static_cast<uint32_t>(picture.height);
  header.svgBytes = svg.size();
  header.svgCheck = TextCheck(svg);
  header.pixelsCheck = Hash(picture.rgba.data(), bytes, 0);

  const std::string folder = path.substr(0, path.rfind('/'));
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Written under a name of its own and renamed into place, so a reader (another run, another thread) sees
  // the old entry, none, or this one whole. Not synced: a crash leaves at worst an entry that fails its
  // checks and is made again.
  static std::atomic<unsigned> serial{0};
  const std::string part = folder + "/." + path.substr(folder.size() + 1) + "." + std::to_string(::getpid()) +
                           "." + std::to_string(serial++) + ".part";
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const bool written = WriteAll(fd, &header, sizeof header) && WriteAll(fd, picture.rgba.data(), bytes);
  if (::close(fd) != 0 || !written || ::rename(part.c_str(), path.c_str()) != 0) {
    ::unlink(part.c_str());
    return;
  }

  CacheState& state = State();
  std::unique_lock lock(state.mutex);
  state.storedSinceTrim += sizeof header + bytes;
  // Measured once a run and again after every eighth of the limit written, not on every store.
  if (state.trimmed && state.storedSinceTrim < state.limit / 8) return;
  state.trimmed = true;
  state.storedSinceTrim = 0;
  const std::string measured = state.folder;
  const uint64_t limit = state.limit;
  lock.unlock();
  if (measured == folder) Trim(folder, limit);
}

bool RasterCache::Rasterise(std::string_view svg, int width, int height, RgbaImage& out) {
  if (Load(svg, width, height, out)) return true;
  if (!RasteriseSvg(svg, width, height, out)) return false;
  Store(svg, width, height, out);
  return true;
}

}  // namespace engine
