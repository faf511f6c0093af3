/*
 * Turns a sprite component into textured triangles in device pixels. DrawWorld takes the local
 * area from the size and pivot, maps its corners through the object's matrix, and either emits one
 * quad or hands over to DrawTiles, which batches its repeats into a single draw call. Both paths
 * skip quads outside the view and ask the sprite for a texture matching the size on screen.
 * LookStamp hashes the inputs of that drawing, so a field that starts to affect the picture must
 * be added there too.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/fields.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// Beyond this many repeats a piece is almost surely authored wrong (a tile size of 0.001); draw it stretched.
constexpr int kMostTiles = 4096;

// Zero or negative axes count as unset and follow from the other one: {0, 3} with aspect 2 gives
// {6, 3}.
Vec2 KeepAspect(Vec2 wanted, float aspect) {
  if (wanted.x <= 0 && wanted.y <= 0) return {aspect, 1};
  if (wanted.x <= 0) return {wanted.y * aspect, wanted.y};
  if (wanted.y <= 0) return {wanted.x, aspect > 0 ? wanted.x / aspect : wanted.x};
  return wanted;
}

// Tests the box around the corners, so a rotated quad near a view corner may be kept although none
// of it shows, but a visible one is not dropped.
bool OutsideView(const Vec2 p[4], const Rect& view) {
  float minX = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), maxX = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
  float minY = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), maxY = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
  return maxX < view.x || minX > view.x + view.width || maxY < view.y || minY > view.y + view.height;
}

}  // namespace

Vec2 SpriteRenderer::DrawnSize() const { return KeepAspect(size, sprite ? sprite->Aspect() : 1.0f); }

// A 4 by 2 picture with pivot {0.5, 0.5} gives {-2, -1, 4, 2}, which puts the object's origin at
// its centre.
Rect SpriteRenderer::LocalBounds() const {
  Vec2 s = DrawnSize();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// With no tile size set, one repeat fills the height: a 10 by 2 area with a square picture gets 2
// by 2 tiles, five across. The sprite must not be null; DrawWorld checks that first.
Vec2 SpriteRenderer::TileSize(Vec2 drawn) const {
  if (tileSize.x <= 0 && tileSize.y <= 0) return KeepAspect({0, drawn.y}, sprite->Aspect());
  return KeepAspect(tileSize, sprite->Aspect());
}

bool SpriteRenderer::LookStamp(uint64_t& stamp) const {
  LookHasher h;
  h.Add(sprite.get())
      .Add(sprite ? sprite->Changes() : 0)
      .Add(color)
      .Add(size)
      .Add(pivot)
      .Add(order)
      .Add(flipX)
      .Add(flipY)
      .Add(tiled);
  h.Add(tileSize).Add(_reportedTiles).Add(GetTransform().DrawnLocalToWorld());
  stamp = h.value;
  return true;
}

void SpriteRenderer::DrawWorld(const WorldDrawContext& context) {
  if (!sprite || color.a <= 0) return;
  Rect area = LocalBounds();
  if (area.width <= 0 || area.height <= 0) return;
  Mat4 toPixels = context.worldToPixels * GetTransform().DrawnLocalToWorld();
  if (tiled) return DrawTiles(context, toPixels, area);

  Vec2 p[4] = {toPixels.MultiplyPoint({area.x, area.y}).XY(),
               toPixels.MultiplyPoint({area.x + area.width, area.y}).XY(),
               toPixels.MultiplyPoint({area.x + area.width, area.y + area.height}).XY(),
               toPixels.MultiplyPoint({area.x, area.y + area.height}).XY()};
  if (OutsideView(p, context.viewPixels)) return;
  // Edge lengths are taken after the transform, so scale and zoom count and rotation does not
  // distort them.
  const Texture* texture =
      sprite->TextureFor(context.device, Vec2::Distance(p[0], p[1]), Vec2::Distance(p[0], p[3]));
  if (!texture) return;
  _vertices.clear();
  AppendQuad(_vertices, p, color,
             Rect{flipX ? 1.0f : 0.0f, flipY ? 1.0f : 0.0f, flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f});
  context.device.DrawTriangles(texture, _vertices.data(), static_cast<int>(_vertices.size()));
}

void SpriteRenderer::DrawTiles(const WorldDrawContext& context, const Mat4& toPixels, Rect area) {
  Vec2 tile = TileSize({area.width, area.height});
  // A part tile counts as a whole one (2.5 becomes 3), while the small bias stops rounding such as
  // 4.00001 from adding a sliver column.
  float columns = std::ceil(area.width / tile.x - 1e-4f), rows = std::ceil(area.height / tile.y - 1e-4f);
  if (!(columns * rows <= kMostTiles)) {
    if (!_reportedTiles) {
      Log::Error(Object().Name() + ": SpriteRenderer tileSize is too small for its size (" +
                 std::to_string(static_cast<long long>(columns * rows)) + " tiles); drawing it stretched");
      _reportedTiles = true;
    }
    tile = {area.width, area.height};
    columns = rows = 1;
  }
  // Measured on one whole tile, so cut pieces share its texture and fit the same batch.
  Vec2 tilePixels{
      Vec2::Distance(toPixels.MultiplyPoint({0, 0}).XY(), toPixels.MultiplyPoint({tile.x, 0}).XY()),
      Vec2::Distance(toPixels.MultiplyPoint({0, 0}).XY(), toPixels.MultiplyPoint({0, tile.y}).XY())};
  const Texture* texture = sprite->TextureFor(context.device, tilePixels.x, tilePixels.y);
  if (!texture) return;

  // Rows hang from the top edge, so a cut falls at the bottom: ground keeps its grass on top.
  _vertices.clear();
  float top = area.y + area.height, right = area.x + area.width;
  for (int r = 0; r < static_cast<int>(rows); ++r) {
    float y1 = top - static_cast<float>(r) * tile.y;
    float y0 = std::max(area.y, y1 - tile.y);
    // With height 5 and tiles 2 high, the third row is 1 high and gets 0.5, the upper half of the
    // picture.
    float vBottom = (y1 - y0) / tile.y;
    for (int c = 0; c < static_cast<int>(columns); ++c) {
      float x0 = area.x + static_cast<float>(c) * tile.x;
      float x1 = std::min(right, x0 + tile.x);
      float uRight = (x1 - x0) / tile.x;
      Vec2 p[4] = {toPixels.MultiplyPoint({x0, y0}).XY(), toPixels.MultiplyPoint({x1, y0}).XY(),
                   toPixels.MultiplyPoint({x1, y1}).XY(), toPixels.MultiplyPoint({x0, y1}).XY()};
      if (OutsideView(p, context.viewPixels)) continue;
      // Mirroring starts from the picture's far edge: a last column cut to 0.25 runs from u 1 to
      // 0.75, and the negative width makes AppendQuad flip it.
      float u0 = flipX ? 1.0f : 0.0f, u1 = flipX ? 1.0f - uRight : uRight;
      float vb = flipY ? 1.0f - vBottom : vBottom, vt = flipY ? 1.0f : 0.0f;
      AppendQuad(_vertices, p, color, Rect{u0, vt, u1 - u0, vb - vt});
    }
  }
  if (!_vertices.empty())
    context.device.DrawTriangles(texture, _vertices.data(), static_cast<int>(_vertices.size()));
}

void SpriteRenderer::Describe(Fields& f) {
  Component::Describe(f);
  f("sprite", &SpriteRenderer::sprite);
  f("color", &SpriteRenderer::color);
  f("size", &SpriteRenderer::size);
  f("pivot", &SpriteRenderer::pivot);
  f("order", &SpriteRenderer::order);
  f("flipX", &SpriteRenderer::flipX);
  f("flipY", &SpriteRenderer::flipY);
  f("tiled", &SpriteRenderer::tiled);
  f("tileSize", &SpriteRenderer::tileSize);
}

}  // namespace engine
