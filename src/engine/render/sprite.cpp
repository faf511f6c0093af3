// Sprite: loading pictures, choosing the size to rasterise them at, rasterising them (here or on worker
// threads, spread over frames), keeping the textures per device and size, and laying out the quads they are
// drawn with.
//
// Index of this file:
// [SECTION] Sizes, limits and per-frame state
// [SECTION] Reading an SVG's natural size
// [SECTION] Worker threads
// [SECTION] Loading
// [SECTION] The size to rasterise at; rasterising ahead on workers
// [SECTION] Textures by device and size
// [SECTION] Spreading new pictures over frames (Rasterising)
// [SECTION] Quads
#include "engine/render/sprite.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>
#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#endif

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/platform/picture_decoding.h"
#include "engine/render/raster_cache.h"

namespace engine {

namespace {

//------------------------------------------------------------------------------------------------------------
// [SECTION] Sizes, limits and per-frame state
//------------------------------------------------------------------------------------------------------------

// Rasterise at sizes that grow by about 19 % a step, so small zoom changes reuse a texture.
int SizeStep(float pixels) {
  if (pixels <= 4) return 4;
  float step = std::ceil(std::log2(pixels) * 4.0f) / 4.0f;
  return static_cast<int>(std::ceil(std::exp2(step)));
}

constexpr int kLargestTexture = 4096;

// While spreading, a frame makes new textures up to this share of the output's area (the first one whatever
// its size): a full-screen backdrop then takes a frame of its own and the smaller pictures share the next
// ones. Counted in pixels rather than time, so headless runs stay repeatable.
constexpr double kSpreadShare = 0.3;

// Frames a picture's drawn size must hold before it is rasterised at that size again.
constexpr long long kSettleFrames = 3;

// A vector picture drawn over at least this share of the output is rasterised at exactly its drawn size: it
// is drawn at one size (a backdrop, a loading cover), so a size step would only buy a stretch every draw.
constexpr double kFullScreenShare = 0.9;

// While spreading, a vector picture started on a worker is drawn a few frames later: two, and one more for
// each 129,600 pixels it has (a quarter of a 540 × 960 output), so that a full-screen picture is done by
// then even when frames run back to back (headless) and the frame that takes it does not wait. Counted in
// the picture's own pixels, which is what rasterising costs, so a larger output gives its larger pictures
// more frames; counted in frames, not by whether the worker has finished, so what each frame shows is the
// same on every run.
constexpr long long kRasterLead = 2;
constexpr double kRasterLeadPixels = 540.0 * 960.0 / 4;

long long LeadFrames(long long pixels) {
  return kRasterLead + static_cast<long long>(std::ceil(static_cast<double>(pixels) / kRasterLeadPixels));
}

struct RasterisingState {
  bool spread = false;
  bool checkAtLoad = false;
  bool drawing = true;   // this frame draws for real
  bool drew = false;     // this frame made or wanted a texture on a device that draws
  bool skipped = false;  // this frame left a picture for later
  bool behind = false;   // the last frame that drew left pictures for later
  double made = 0;       // pixels of new textures this frame
  long long frame = 0;   // frames begun
  double output = 0;     // pixels of the output drawn to, for pictures prepared away from a device
  std::vector<std::weak_ptr<const Sprite>> ahead;  // sprites with rasters started, for HandOver
};

//------------------------------------------------------------------------------------------------------------
// [SECTION] Reading an SVG's natural size
//------------------------------------------------------------------------------------------------------------

// Sizes outside this range are damage, not pictures: they would overflow the texture-size arithmetic.
constexpr float kSmallestSvgSize = 1e-3f, kLargestSvgSize = 1e5f;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads up to `count` numbers separated by spaces or commas from the start of `text`; returns how many.
int ReadNumbers(std::string_view text, float* out, int count) {
  int n = 0;
  size_t i = 0;
  while (n < count) {
    while (i < text.size() && (IsSpace(text[i]) || text[i] == ',')) ++i;
    auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), out[n]);
    if (ec != std::errc{} || !std::isfinite(out[n])) break;
    i = static_cast<size_t>(ptr - text.data());
    ++n;
  }
  return n;
}

// The value of attribute `name` in the tag text `head` (between its quotes), or empty.
std::string_view Attribute(std::string_view head, std::string_view name) {
  for (size_t at = head.find(name); at != std::string_view::npos; at = head.find(name, at + 1)) {
    if (at == 0 || !IsSpace(head[at - 1])) continue;
    size_t i = at + name.size();
    while (i < head.size() && IsSpace(head[i])) ++i;
    if (i >= head.size() || head[i] != '=') continue;
    ++i;
    while (i < head.size() && IsSpace(head[i])) ++i;
    if (i >= head.size() || (head[i] != '"' && head[i] != '\'')) continue;
    size_t close = head.find(head[i], i + 1);
    if (close == std::string_view::npos) return {};
    return head.substr(i + 1, close - i - 1);
  }
  return {};
}

// The natural size of an SVG from its width/height attributes or, failing that, its viewBox. A plain scan,
// not a regular expression: the tag may be any length, and backtracking over it would exhaust the stack.
bool SvgSize(const std::string& svg, Vec2& size) {
  size_t open = svg.find("<svg");
  if (open == std::string::npos) return false;
  size_t close = svg.find('>', open);
  std::string_view head =
      std::string_view(svg).substr(open, close == std::string::npos ? std::string::npos : close - open);
  auto usable = [](float v) { return v >= kSmallestSvgSize && v <= kLargestSvgSize; };
  float w = 0, h = 0;
  if (ReadNumbers(Attribute(head, "width"), &w, 1) != 1 || !usable(w)) w = 0;
  if (ReadNumbers(Attribute(head, "height"), &h, 1) != 1 || !usable(h)) h = 0;
  if (w <= 0 || h <= 0) {
    float box[4];
    if (ReadNumbers(Attribute(head, "viewBox"), box, 4) != 4 || !usable(box[2]) || !usable(box[3]))
      return false;
    w = box[2];
    h = box[3];
  }
  size = {w, h};
  return true;
}

//------------------------------------------------------------------------------------------------------------
// [SECTION] Worker threads
//------------------------------------------------------------------------------------------------------------

#ifndef __EMSCRIPTEN__
// Threads that rasterise vector pictures: pure CPU work on their own copy of the SVG text, handing back RGBA
// pixels; only the main thread touches devices and textures. The current World owns them (Statics), started
// at its first picture and joined when it ends; jobs still queued then are dropped.
class RasterWorkers {
 public:
  static RasterWorkers& Get() { return Statics<RasterWorkers>(); }
  void Run(std::function<void()> work) {
    {
      std::lock_guard lock(_mutex);
      _queue.push_back(std::move(work));
    }
    _wake.notify_one();
  }
  ~RasterWorkers() {
    {
      std::lock_guard lock(_mutex);
      _stop = true;
    }
    _wake.notify_all();
    for (std::thread& t : _threads) t.join();
  }
  RasterWorkers(const RasterWorkers&) = delete;
  RasterWorkers& operator=(const RasterWorkers&) = delete;

  RasterWorkers() {
    // Leave a core to the main thread; a few workers are enough for one scene's pictures.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;
    for (unsigned i = 0; i < workers; ++i) _threads.emplace_back([this] { Loop(); });
  }

 private:
  void Loop() {
    for (;;) {
      std::function<void()> work;
      {
        std::unique_lock lock(_mutex);
        _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
        if (_stop) {
          EndDecodingThread();
          return;
        }
        work = std::move(_queue.front());
        _queue.pop_front();
      }
      work();
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::function<void()>> _queue;
  bool _stop = false;
  std::vector<std::thread> _threads;
};
#endif

}  // namespace

//------------------------------------------------------------------------------------------------------------
// [SECTION] Loading
//------------------------------------------------------------------------------------------------------------

struct Sprite::RasterJob {
  long long frame = 0;  // the frame it was started on
#ifndef __EMSCRIPTEN__
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
#endif
  bool ok = false;
  RgbaImage picture;
};

std::shared_ptr<Sprite> Sprite::LoadAsset(const std::string& path, std::string& error) {
  auto sprite = std::make_shared<Sprite>();
  sprite->_path = path;
  std::string data;
  if (Resources::Exists(path, ".svg")) {
    if (!Resources::ReadText(path, ".svg", data, error)) return nullptr;
    if (!SvgSize(data, sprite->_size)) {
      error = Resources::FileName(path, ".svg") + ": the <svg> element has no width and height or viewBox";
      return nullptr;
    }
    sprite->_svg = std::move(data);
    if (Rasterising::CheckingAtLoad()) sprite->Decodes();
    return sprite;
  }
  if (!Resources::ReadText(path, ".png", data, error)) {
    error = path + ": no picture (looked for .svg and .png)";
    return nullptr;
  }
  RgbaImage picture;
  std::string why;
  if (!DecodePicture(data, picture, why)) {
    error = Resources::FileName(path, ".png") + ": " + why;
    return nullptr;
  }
  // A picture that decoded but could not be converted has no pixels; drawing it would read past nothing.
  if (picture.rgba.empty()) {
    error = Resources::FileName(path, ".png") + ": cannot convert the picture to RGBA";
    return nullptr;
  }
  sprite->_size = {static_cast<float>(picture.width), static_cast<float>(picture.height)};
  sprite->_pixels = std::move(picture.rgba);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::FromPixels(std::string name, int width, int height,
                                           std::vector<uint8_t> rgba) {
  auto sprite = std::make_shared<Sprite>();
  sprite->_path = std::move(name);
  sprite->_size = {static_cast<float>(width), static_cast<float>(height)};
  sprite->_pixels = std::move(rgba);
  return sprite;
}

//------------------------------------------------------------------------------------------------------------
// [SECTION] The size to rasterise at; rasterising ahead on workers
//------------------------------------------------------------------------------------------------------------

void Sprite::VectorSize(float pixelWidth, float pixelHeight, double outputPixels, int& w, int& h) const {
  // Keep the picture's aspect: the rasteriser scales uniformly anyway.
  float scale = std::max(std::fabs(pixelWidth) / _size.x, std::fabs(pixelHeight) / _size.y);
  const bool fullScreen =
      outputPixels > 0 &&
      static_cast<double>(std::fabs(pixelWidth)) * std::fabs(pixelHeight) >= kFullScreenShare * outputPixels;
  const int exact = std::max(1, static_cast<int>(std::lround(_size.y * scale)));
  h = std::min(fullScreen ? exact : SizeStep(_size.y * scale), kLargestTexture);
  w = std::max(1, static_cast<int>(std::lround(h * Aspect())));
  if (w > kLargestTexture) {
    w = kLargestTexture;
    h = std::max(1, static_cast<int>(std::lround(w / Aspect())));
  }
}

void Sprite::Prepare(float pixelWidth, float pixelHeight) const {
  if (_failed || !IsVector() || !Rasterising::Threaded() || !Statics<RasterisingState>().drawing) return;
  int w, h;
  VectorSize(pixelWidth, pixelHeight, Statics<RasterisingState>().output, w, h);
  for (const auto& [k, t] : _textures)
    if (k.width == w && k.height == h) return;
  StartRaster(w, h);
}

void Sprite::StartRaster(int w, int h) const {
#ifndef __EMSCRIPTEN__
  auto& job = _rasters[{w, h}];
  if (job) return;
  job = std::make_shared<RasterJob>();
  job->frame = Rasterising::Frame();
  if (_rasters.size() == 1)
    if (std::weak_ptr<const Sprite> self = weak_from_this(); !self.expired())
      Statics<RasterisingState>().ahead.push_back(std::move(self));
  RasterWorkers::Get().Run([job, svg = _svg, w, h] {
    RgbaImage picture;
    const bool ok = RasterCache::Rasterise(svg, w, h, picture);
    {
      std::lock_guard lock(job->mutex);
      job->ok = ok;
      job->picture = std::move(picture);
      job->done = true;
    }
    job->finished.notify_all();
  });
#else
  (void)w, (void)h;
#endif
}

const Texture* Sprite::FinishRaster(RenderDevice& device, int w, int h) const {
  auto it = _rasters.find({w, h});
  std::shared_ptr<RasterJob> job = std::move(it->second);
  _rasters.erase(it);
#ifndef __EMSCRIPTEN__
  std::unique_lock lock(job->mutex);
  job->finished.wait(lock, [&] { return job->done; });
#endif
  _madeAt = Rasterising::Frame();
  ++_changes;
  std::unique_ptr<Texture> texture;
  if (job->ok) {
    _decodes = true;
    texture = device.CreateTexture(job->picture.width, job->picture.height, job->picture.rgba.data());
  }
  if (!texture) {
    Log::Error(_path + ": cannot rasterise the picture");
    _failed = true;
    return nullptr;
  }
  return (_textures[Key{&device, w, h}] = std::move(texture)).get();
}

void Sprite::HandOverFinished(RenderDevice& device) const {
#ifndef __EMSCRIPTEN__
  for (auto it = _rasters.begin(); it != _rasters.end();) {
    const auto [w, h] = it->first;
    RasterJob& job = *it->second;
    std::unique_lock lock(job.mutex, std::try_to_lock);
    // A failed raster is left for the draw that wants it, which reports it.
    if (Rasterising::Frame() - job.frame < LeadFrames(static_cast<long long>(w) * h) || !lock.owns_lock() ||
        !job.done || !job.ok) {
      ++it;
      continue;
    }
    auto texture = device.CreateTexture(job.picture.width, job.picture.height, job.picture.rgba.data());
    if (!texture) {
      ++it;
      continue;
    }
    _decodes = true;
    const Key key{&device, w, h};
    _textures[key] = std::move(texture);
    _handedOver.insert(key);
    ++_changes;
    lock.unlock();
    it = _rasters.erase(it);
  }
#else
  (void)device;
#endif
}

//------------------------------------------------------------------------------------------------------------
// [SECTION] Textures by device and size
//------------------------------------------------------------------------------------------------------------

const Texture* Sprite::TextureFor(RenderDevice& device, float pixelWidth, float pixelHeight) const {
  if (_failed) return nullptr;
  int w, h;
  if (IsVector()) {
    VectorSize(pixelWidth, pixelHeight, static_cast<double>(device.Width()) * device.Height(), w, h);
    // A picture whose size keeps changing (a scale animation) is drawn from the nearest texture already made
    // within a factor of two, and rasterised again only once its size has held for a few frames. Sizes first
    // wanted in one frame (one picture used at several sizes) are all made.
    const long long sinceMade = Rasterising::Frame() - _madeAt;
    if (device.Draws() && sinceMade > 0 && sinceMade <= kSettleFrames &&
        (_textures.find(Key{&device, w, h}) == _textures.end() || Waiting(Key{&device, w, h}))) {
      const Texture* nearest = nullptr;
      int best = 0;
      for (const auto& [k, t] : _textures) {
        int d = std::abs(k.height - h);
        if (k.device == &device && !Waiting(k) && k.height * 2 >= h && k.height <= h * 2 &&
            (!nearest || d < best))
          nearest = t.get(), best = d;
      }
      if (nearest) return nearest;
    }
  } else {
    w = static_cast<int>(_size.x);
    h = static_cast<int>(_size.y);
  }
  return TextureExact(device, w, h);
}

const Texture* Sprite::TextureExact(RenderDevice& device, int w, int h) const {
  if (_failed) return nullptr;
  if (!IsVector()) {
    w = static_cast<int>(_size.x);
    h = static_cast<int>(_size.y);
  }
  Key key{&device, w, h};
  if (auto it = _textures.find(key); it != _textures.end()) {
    // Its first draw counts as the moment it was made, as when the draw takes the raster itself.
    if (_handedOver.erase(key) > 0) {
      _madeAt = Rasterising::Frame();
      ++_changes;
    }
    return it->second.get();
  }
  // A picture left for a later frame: meanwhile the nearest size already made, if any, stands in.
  auto standIn = [&]() -> const Texture* {
    const Texture* nearest = nullptr;
    long long best = 0;
    for (const auto& [k, t] : _textures) {
      if (k.device != &device || Waiting(k)) continue;
      long long d = std::llabs(static_cast<long long>(k.height) - h);
      if (!nearest || d < best) nearest = t.get(), best = d;
    }
    return nearest;
  };
  if (device.Draws() && IsVector() && Rasterising::Threaded()) {
    auto job = _rasters.find({w, h});
    if (job == _rasters.end() && Rasterising::Spreading()) {
      StartRaster(w, h);
      job = _rasters.find({w, h});
    }
    if (job != _rasters.end())
      return Rasterising::Early(job->second->frame, static_cast<long long>(w) * h)
                 ? standIn()
                 : FinishRaster(device, w, h);
  }
  if (device.Draws() && !Rasterising::MayMake(device, static_cast<long long>(w) * h)) return standIn();

  std::unique_ptr<Texture> texture;
  if (device.Draws()) {
    _madeAt = Rasterising::Frame();
    ++_changes;
  }
  if (!device.Draws()) {
    // Nobody sees these pixels: decoding the picture once, small, finds what rasterising it would.
    if (!Decodes()) return nullptr;
    texture = device.CreateTexture(w, h, nullptr);
  } else if (IsVector()) {
    if (RgbaImage picture; RasterCache::Rasterise(_svg, w, h, picture)) {
      _decodes = true;
      texture = device.CreateTexture(picture.width, picture.height, picture.rgba.data());
    }
  } else {
    texture = device.CreateTexture(w, h, _pixels.data());
  }
  if (!texture) {
    Log::Error(_path + ": cannot rasterise the picture");
    _failed = true;
    return nullptr;
  }
  return (_textures[key] = std::move(texture)).get();
}

bool Sprite::Decodes() const {
  if (_decodes || !IsVector()) return true;
  // The smallest raster that keeps the aspect: the whole file is parsed either way.
  int h = 8, w = std::max(1, static_cast<int>(std::lround(h * Aspect())));
  if (w > 64) w = 64, h = std::max(1, static_cast<int>(std::lround(w / Aspect())));
  RgbaImage picture;
  if (!RasteriseSvg(_svg, w, h, picture)) {
    Log::Error(_path + ": cannot rasterise the picture");
    _failed = true;
    return false;
  }
  return _decodes = true;
}

//------------------------------------------------------------------------------------------------------------
// [SECTION] Spreading new pictures over frames (Rasterising)
//------------------------------------------------------------------------------------------------------------

void Rasterising::BeginFrame() {
  RasterisingState& s = Statics<RasterisingState>();
  // Frames that draw nothing never fall behind: nothing is left for them to make.
  s.behind = s.drew && s.skipped;
  s.drew = s.skipped = false;
  s.made = 0;
  ++s.frame;
}

long long Rasterising::Frame() { return Statics<RasterisingState>().frame; }

void Rasterising::Spread(bool on) { Statics<RasterisingState>().spread = on; }

void Rasterising::Output(int width, int height) {
  Statics<RasterisingState>().output = static_cast<double>(width) * height;
}

void Rasterising::CheckAtLoad(bool on) { Statics<RasterisingState>().checkAtLoad = on; }

bool Rasterising::CheckingAtLoad() { return Statics<RasterisingState>().checkAtLoad; }

void Rasterising::Drawing(bool on) { Statics<RasterisingState>().drawing = on; }

bool Rasterising::Drawing() { return Statics<RasterisingState>().drawing; }

bool Rasterising::Threaded() {
#ifdef __EMSCRIPTEN__
  return false;  // the page has one thread: pictures are rasterised where they are drawn
#else
  return true;
#endif
}

bool Rasterising::Spreading() { return Statics<RasterisingState>().spread; }

bool Rasterising::Early(long long started, long long pixels) {
  RasterisingState& s = Statics<RasterisingState>();
  s.drew = true;
  if (!s.spread || s.frame - started >= LeadFrames(pixels)) return false;
  s.skipped = true;
  return true;
}

bool Rasterising::Behind() { return Statics<RasterisingState>().behind; }

void Rasterising::HandOver(RenderDevice& device) {
  if (!device.Draws()) return;
  auto& ahead = Statics<RasterisingState>().ahead;
  std::erase_if(ahead, [&](const std::weak_ptr<const Sprite>& weak) {
    std::shared_ptr<const Sprite> sprite = weak.lock();
    if (!sprite) return true;
    sprite->HandOverFinished(device);
    return sprite->_rasters.empty();
  });
}

bool Rasterising::MayMake(const RenderDevice& device, long long pixels) {
  RasterisingState& s = Statics<RasterisingState>();
  s.drew = true;
  const double share = kSpreadShare * static_cast<double>(device.Width()) * device.Height();
  if (s.spread && s.made > 0 && s.made + static_cast<double>(pixels) > share) {
    s.skipped = true;
    return false;
  }
  s.made += static_cast<double>(pixels);
  return true;
}

//------------------------------------------------------------------------------------------------------------
// [SECTION] Quads
//------------------------------------------------------------------------------------------------------------

namespace {

// Up to 12 vertices of a quad's triangles; returns how many.
int QuadVertices(const Vec2 corners[4], Color color, Rect uv, Vertex out[12]) {
  // Texture rows run top to bottom, so the picture's bottom edge samples v = uv.y + uv.height.
  float u0 = uv.x, u1 = uv.x + uv.width, vTop = uv.y, vBottom = uv.y + uv.height;
  Vertex a{corners[0], color, {u0, vBottom}}, b{corners[1], color, {u1, vBottom}},
      c{corners[2], color, {u1, vTop}}, d{corners[3], color, {u0, vTop}};
  // SDL's software renderer turns a two-triangle axis-aligned quad into a blit, which can mirror but cannot
  // turn by a quarter; a quad turned that way goes as four triangles about its centre and keeps its turn.
  Vec2 side = corners[1] - corners[0];
  if (std::fabs(side.x) < 1e-3f * std::fabs(side.y)) {
    Vertex m{(corners[0] + corners[2]) * 0.5f, color, {(u0 + u1) * 0.5f, (vBottom + vTop) * 0.5f}};
    const Vertex fan[12] = {a, b, m, b, c, m, c, d, m, d, a, m};
    std::copy(fan, fan + 12, out);
    return 12;
  }
  // The blit is taken only for two triangles that share the diagonal from the top-left to the bottom-right
  // corner on screen, with edges exactly level and plumb (a mirror's rounding leaves 1e-7 of skew). Its
  // target is whole pixels, each edge cut down on its own, so the edges go to the nearest pixel boundary
  // first, as the triangle rasteriser's pixel-centre rule would: tiles that meet at a fraction of a pixel
  // leave no seam.
  auto near = [](float p, float q) { return std::fabs(p - q) < 1e-3f; };
  if (near(a.position.y, b.position.y) && near(c.position.y, d.position.y) &&
      near(a.position.x, d.position.x) && near(b.position.x, c.position.x)) {
    float left = std::round(a.position.x), right = std::round(b.position.x);
    float bottom = std::round(a.position.y), top = std::round(c.position.y);
    a.position = {left, bottom};
    b.position = {right, bottom};
    c.position = {right, top};
    d.position = {left, top};
  }
  Vec2 diagonal = c.position - a.position;
  if (diagonal.x * diagonal.y > 0) {
    const Vertex pair[6] = {a, b, c, a, c, d};
    std::copy(pair, pair + 6, out);
  } else {
    const Vertex pair[6] = {b, c, d, b, d, a};
    std::copy(pair, pair + 6, out);
  }
  return 6;
}

}  // namespace

void AppendQuad(std::vector<Vertex>& out, const Vec2 corners[4], Color color, Rect uv) {
  Vertex v[12];
  int n = QuadVertices(corners, color, uv, v);
  out.insert(out.end(), v, v + n);
}

void DrawQuad(RenderDevice& device, const Texture* texture, const Vec2 corners[4], Color color, Rect uv) {
  Vertex v[12];
  device.DrawTriangles(texture, v, QuadVertices(corners, color, uv, v));
}

}  // namespace engine
