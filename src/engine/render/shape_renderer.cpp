#include "engine/render/shape_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/fields.h"
#include "engine/core/log.h"
#include "engine/core/polygon.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/polygon_triangulation.h"

namespace engine {

namespace {

constexpr float kFringePixels = 1.0f;  // width of the soft edge that stands in for anti-aliasing
constexpr float kMiterLimit = 3.0f;    // sharper corners are cut short rather than spiking out
constexpr size_t kMostCells = 20000;   // texture repeats per shape before the scale is taken as a mistake

// Per-vertex offsets that move both neighbouring edges of a closed ring outward by one unit.
void OutwardMiters(const std::vector<Vec2>& ring, std::vector<Vec2>& miters) {
  size_t n = ring.size();
  // The winding is measured on the ring passed in, so the normals still point outward after a
  // projection that mirrors the shape.
  float sign = SignedArea(ring) >= 0 ? 1.0f : -1.0f;
  auto normal = [&](Vec2 a, Vec2 b) {
    Vec2 e = (b - a).Normalized();
    return Vec2{e.y, -e.x} * sign;
  };
  miters.resize(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 n0 = normal(ring[(i + n - 1) % n], ring[i]), n1 = normal(ring[i], ring[(i + 1) % n]);
    // Dividing the summed unit normals by 1 + their dot product moves both edges by exactly one
    // unit. At a right angle (1,0) and (0,1) give (1,1), of length 1.41. When an edge doubles
    // straight back the divisor nears zero, so one normal is used alone.
    float d = 1.0f + Vec2::Dot(n0, n1);
    Vec2 m = d > 1e-3f ? (n0 + n1) / d : n0;
    float len = m.Magnitude();
    // The length grows as the corner sharpens; a limit of 3 takes effect below about 39 degrees.
    if (len > kMiterLimit) m *= kMiterLimit / len;
    miters[i] = m;
  }
}

// A band along a closed ring between offsets `from` and `to` (in units of the miters), coloured `inner` at
// `from` and `outer` at `to`.
void AppendBand(std::vector<Vertex>& out, const std::vector<Vec2>& ring, const std::vector<Vec2>& miters,
                float from, float to, Color inner, Color outer) {
  size_t n = ring.size();
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    Vertex a{ring[i] + miters[i] * from, inner, {}}, b{ring[j] + miters[j] * from, inner, {}};
    Vertex c{ring[j] + miters[j] * to, outer, {}}, d{ring[i] + miters[i] * to, outer, {}};
    // Neighbouring quads use the same offset points at their shared corner, so the band has no
    // gaps there. `to` may be less than `from`, which makes the band run inward.
    out.insert(out.end(), {a, b, c, a, c, d});
  }
}

// Sutherland–Hodgman clip of a convex polygon against one axis-aligned half-plane.
void ClipAxis(std::vector<Vec2>& poly, int axis, float bound, bool keepBelow, std::vector<Vec2>& scratch) {
  scratch.clear();
  auto inside = [&](Vec2 p) {
    float v = axis == 0 ? p.x : p.y;
    return keepBelow ? v <= bound : v >= bound;
  };
  for (size_t i = 0, n = poly.size(); i < n; ++i) {
    Vec2 a = poly[i], b = poly[(i + 1) % n];
    bool ina = inside(a), inb = inside(b);
    if (ina) scratch.push_back(a);
    if (ina != inb) {
      float va = axis == 0 ? a.x : a.y, vb = axis == 0 ? b.x : b.y;
      Vec2 p = Vec2::Lerp(a, b, (bound - va) / (vb - va));
      (axis == 0 ? p.x : p.y) = bound;  // exactly on the cell's edge, as its neighbour's piece has it
      scratch.push_back(p);
    }
  }
  poly.swap(scratch);
}

// Keeps the colour channels, so a blend towards it fades only the alpha and does not darken.
Color Transparent(Color c) { return {c.r, c.g, c.b, 0}; }

}  // namespace

void ShapeRenderer::Rebuild() {
  const Transform& t = GetTransform();
  _builtPoints = points;
  _builtVersion = t.Version();
  _builtScale = textureScale;
  _builtTextured = texture != nullptr;
  _outline.clear();
  _fill.clear();
  _fillUv.clear();

  std::vector<int> triangles;
  if (!TriangulatePolygon(points, triangles)) {
    if (!_reported && !points.empty())
      Log::Error(Object().Name() + ": ShapeRenderer points do not outline a polygon (" +
                 std::to_string(points.size()) + " points, crossing or flat); nothing drawn");
    _reported = true;
    return;
  }
  Mat4 toWorld = t.LocalToWorld();
  for (size_t i = 0; i < points.size(); ++i)
    if (_outline.empty() || !(points[i] == points[i - 1]))
      _outline.push_back(toWorld.MultiplyPoint(points[i]).XY());
  while (_outline.size() > 1 && _outline.back() == _outline.front()) _outline.pop_back();

  std::vector<Vec2> corners;
  for (int i : triangles) corners.push_back(toWorld.MultiplyPoint(points[static_cast<size_t>(i)]).XY());

  // The device cannot repeat a texture, so each triangle is cut along the texture's cells and each piece maps
  // into one repeat (v runs down from the cell's top edge, as texture rows do).
  Vec2 sc = textureScale;
  bool textured = texture && sc.x > 0 && sc.y > 0;
  auto cellRange = [&](size_t k, int& x0, int& x1, int& y0, int& y1) {
    Vec2 a = corners[k], b = corners[k + 1], c = corners[k + 2];
    x0 = static_cast<int>(std::floor(std::min({a.x, b.x, c.x}) / sc.x));
    x1 = static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}) / sc.x));
    y0 = static_cast<int>(std::floor(std::min({a.y, b.y, c.y}) / sc.y));
    y1 = static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}) / sc.y));
  };
  if (textured) {
    double cells = 0;
    for (size_t k = 0; k + 2 < corners.size(); k += 3) {
      int x0, x1, y0, y1;
      cellRange(k, x0, x1, y0, y1);
      cells += static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0);
    }
    if (cells > kMostCells) {
      if (!_reported)
        Log::Error(Object().Name() +
                   ": ShapeRenderer textureScale is too small for the shape; drawing it flat");
      _reported = true;
      textured = false;
    }
  }
  if (!textured) {
    _fill = std::move(corners);
    return;
  }
  std::vector<Vec2> poly, scratch;
  for (size_t k = 0; k + 2 < corners.size(); k += 3) {
    int x0, x1, y0, y1;
    cellRange(k, x0, x1, y0, y1);
    Vec2 a = corners[k], b = corners[k + 1], c = corners[k + 2];
    for (int cy = y0; cy < y1; ++cy)
      for (int cx = x0; cx < x1; ++cx) {
        // Each edge worked out the same way in both cells that share it, so their pieces meet exactly.
        float left = static_cast<float>(cx) * sc.x, bottom = static_cast<float>(cy) * sc.y;
        float right = static_cast<float>(cx + 1) * sc.x, top = static_cast<float>(cy + 1) * sc.y;
        poly.assign({a, b, c});
        ClipAxis(poly, 0, left, false, scratch);
        ClipAxis(poly, 0, right, true, scratch);
        ClipAxis(poly, 1, bottom, false, scratch);
        ClipAxis(poly, 1, top, true, scratch);
        for (size_t i = 1; i + 1 < poly.size(); ++i)
          for (Vec2 p : {poly[0], poly[i], poly[i + 1]}) {
            _fill.push_back(p);
            _fillUv.push_back({(p.x - left) / sc.x, (bottom + sc.y - p.y) / sc.y});
          }
      }
  }
}

bool ShapeRenderer::LookStamp(uint64_t& stamp) const {
  LookHasher h;
  h.Bytes(points.data(), points.size() * sizeof(Vec2));
  h.Add(points.size()).Add(color).Add(outlineColor).Add(outlineWidth).Add(texture.get()).Add(textureScale);
  h.Add(texture ? texture->Changes() : 0);
  h.Add(order).Add(GetTransform().Version()).Add(GetTransform().DrawnLocalToWorld());
  stamp = h.value;
  return true;
}

void ShapeRenderer::DrawWorld(const WorldDrawContext& context) {
  const Transform& t = GetTransform();
  if (t.Version() != _builtVersion || !(textureScale == _builtScale) ||
      (texture != nullptr) != _builtTextured || points.size() != _builtPoints.size() ||
      !std::equal(points.begin(), points.end(), _builtPoints.begin()))
    Rebuild();
  if (_outline.size() < 3) return;

  _pixels.clear();
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (Vec2 w : _outline) {
    Vec2 p = context.Project(w);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y),
    maxY = std::max(maxY, p.y);
    _pixels.push_back(p);
  }
  float margin = outlineWidth * context.pixelsPerUnit + 2 * kFringePixels;
  const Rect& view = context.viewPixels;
  if (maxX + margin < view.x || minX - margin > view.x + view.width || maxY + margin < view.y ||
      minY - margin > view.y + view.height)
    return;

  // Fill.
  const Texture* fillTexture = nullptr;
  if (!_fillUv.empty() && texture) {
    fillTexture = texture->TextureFor(context.device, textureScale.x * context.pixelsPerUnit,
                                      textureScale.y * context.pixelsPerUnit);
  }
  bool useTexture = fillTexture != nullptr;
  _vertices.clear();
  if (color.a > 0) {
    // The textured pieces' corners go to the pixel boundary the triangle rasteriser's pixel-centre rule
    // gives: a software renderer copies a piece that is a rectangle (a whole cell) as one, cutting each
    // coordinate down on its own, and pieces meeting at a fraction of a pixel would leave a seam of
    // background between them. Shared corners stay shared, so the pieces still tile the shape.
    auto edge = [](float e) { return std::ceil(e - 0.5f); };
    for (size_t i = 0; i < _fill.size(); ++i) {
      Vec2 p = context.Project(_fill[i]);
      if (useTexture) p = {edge(p.x), edge(p.y)};
      _vertices.push_back({p, color, useTexture ? _fillUv[i] : Vec2{}});
    }
    if (!_vertices.empty())
      context.device.DrawTriangles(useTexture ? fillTexture : nullptr, _vertices.data(),
                                   static_cast<int>(_vertices.size()));
  }

  // Soft edges and the outline, flat colour, in one batch.
  std::vector<Vec2>& miters = _miters;
  OutwardMiters(_pixels, miters);
  _vertices.clear();
  bool outlined = outlineWidth > 0 && outlineColor.a > 0;
  if (!outlined && !useTexture && color.a > 0)
    AppendBand(_vertices, _pixels, miters, 0, kFringePixels, color, Transparent(color));
  if (outlined) {
    float half = std::max(0.5f, outlineWidth * context.pixelsPerUnit * 0.5f);
    Color c = outlineColor;
    AppendBand(_vertices, _pixels, miters, -half, half, c, c);
    AppendBand(_vertices, _pixels, miters, half, half + kFringePixels, c, Transparent(c));
    AppendBand(_vertices, _pixels, miters, -half, -half - kFringePixels, c, Transparent(c));
  }
  if (!_vertices.empty())
    context.device.DrawTriangles(nullptr, _vertices.data(), static_cast<int>(_vertices.size()));
}

// The cached geometry is not listed, because Rebuild derives it from these fields and the
// transform.
void ShapeRenderer::Describe(Fields& f) {
  Component::Describe(f);
  f("points", &ShapeRenderer::points);
  f("color", &ShapeRenderer::color);
  f("outlineColor", &ShapeRenderer::outlineColor);
  f("outlineWidth", &ShapeRenderer::outlineWidth);
  f("texture", &ShapeRenderer::texture);
  f("textureScale", &ShapeRenderer::textureScale);
  f("order", &ShapeRenderer::order);
}

}  // namespace engine
