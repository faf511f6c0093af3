#include "engine/render/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/platform/picture_decoding.h"

namespace engine {

namespace {

// Rasterise at sizes that grow by about 19 % a step, so small zoom changes reuse a texture.
int SizeStep(float pixels) {
  if (pixels <= 4) return 4;
  float step = std::ceil(std::log2(pixels) * 4.0f) / 4.0f;
  return static_cast<int>(std::ceil(std::exp2(step)));
}

constexpr int kLargestTexture = 4096;

// The natural size of an SVG from its width/height attributes or, failing that, its viewBox.
bool SvgSize(const std::string& svg, Vec2& size) {
  size_t open = svg.find("<svg");
  if (open == std::string::npos) return false;
  std::string head = svg.substr(open, svg.find('>', open) - open);
  std::smatch m;
  static const std::regex kWidth(R"(\swidth\s*=\s*["']([0-9.]+))"), kHeight(R"(\sheight\s*=\s*["']([0-9.]+))"),
      kViewBox(R"(viewBox\s*=\s*["']\s*[-0-9.]+[ ,]+[-0-9.]+[ ,]+([0-9.]+)[ ,]+([0-9.]+))");
  float w = 0, h = 0;
  if (std::regex_search(head, m, kWidth)) w = std::stof(m[1]);
  if (std::regex_search(head, m, kHeight)) h = std::stof(m[1]);
  if ((w <= 0 || h <= 0) && std::regex_search(head, m, kViewBox)) {
    w = std::stof(m[1]);
    h = std::stof(m[2]);
  }
  if (w <= 0 || h <= 0) return false;
  size = {w, h};
  return true;
}

}  // namespace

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
  sprite->_size = {static_cast<float>(picture.width), static_cast<float>(picture.height)};
  sprite->_pixels = std::move(picture.rgba);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::FromPixels(std::string name, int width, int height, std::vector<uint8_t> rgba) {
  auto sprite = std::make_shared<Sprite>();
  sprite->_path = std::move(name);
  sprite->_size = {static_cast<float>(width), static_cast<float>(height)};
  sprite->_pixels = std::move(rgba);
  return sprite;
}

const Texture* Sprite::TextureFor(RenderDevice& device, float pixelWidth, float pixelHeight) const {
  if (_failed) return nullptr;
  int w, h;
  if (IsVector()) {
    // Keep the picture's aspect: the rasteriser scales uniformly anyway.
    float scale = std::max(std::fabs(pixelWidth) / _size.x, std::fabs(pixelHeight) / _size.y);
    h = std::min(SizeStep(_size.y * scale), kLargestTexture);
    w = std::max(1, static_cast<int>(std::lround(h * Aspect())));
    if (w > kLargestTexture) {
      w = kLargestTexture;
      h = std::max(1, static_cast<int>(std::lround(w / Aspect())));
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
  if (auto it = _textures.find(key); it != _textures.end()) return it->second.get();

  std::unique_ptr<Texture> texture;
  if (IsVector()) {
    if (RgbaImage picture; RasteriseSvg(_svg, w, h, picture))
      texture = device.CreateTexture(picture.width, picture.height, picture.rgba.data());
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

namespace {

// Up to 12 vertices of a quad's triangles; returns how many.
int QuadVertices(const Vec2 corners[4], Color color, Rect uv, Vertex out[12]) {
  // Texture rows run top to bottom, so the picture's bottom edge samples v = uv.y + uv.height.
  float u0 = uv.x, u1 = uv.x + uv.width, vTop = uv.y, vBottom = uv.y + uv.height;
  Vertex a{corners[0], color, {u0, vBottom}}, b{corners[1], color, {u1, vBottom}}, c{corners[2], color, {u1, vTop}},
      d{corners[3], color, {u0, vTop}};
  // SDL's software renderer turns a two-triangle axis-aligned quad into a blit, which can mirror but cannot
  // turn by a quarter; a quad turned that way goes as four triangles about its centre and keeps its turn.
  Vec2 side = corners[1] - corners[0];
  if (std::fabs(side.x) < 1e-3f * std::fabs(side.y)) {
    Vertex m{(corners[0] + corners[2]) * 0.5f, color, {(u0 + u1) * 0.5f, (vBottom + vTop) * 0.5f}};
    const Vertex fan[12] = {a, b, m, b, c, m, c, d, m, d, a, m};
    std::copy(fan, fan + 12, out);
    return 12;
  }
  const Vertex pair[6] = {a, b, c, a, c, d};
  std::copy(pair, pair + 6, out);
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
