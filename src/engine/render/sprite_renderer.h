// SpriteRenderer: draws a Sprite on its object, through the object's full world matrix, so rotation, scale
// and mirroring (a half turn about y, a negative scale) all come from the transform. The picture covers
// `size` world units placed by `pivot`; with `tiled` it is repeated at `tileSize` across that area instead of
// being stretched (ground pieces), the last row and column cut where the area ends.
#pragma once

#include <memory>

#include "engine/core/animation_targets.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer final : public Component,
                             public WorldDrawable,
                             public IColorTarget,
                             public ISpriteTarget {
 public:
  // What animation clips drive: the tint and the picture.
  engine::Color Color() const override { return color; }
  void Color(engine::Color c) override { color = c; }
  std::shared_ptr<const Sprite> SpriteFrame() const override { return sprite; }
  void SpriteFrame(std::shared_ptr<const Sprite> s) override { sprite = std::move(s); }

  /// The drawn size in world units: `size`, with a zero axis taken from the sprite's aspect (both zero: one
  /// unit high).
  Vec2 DrawnSize() const;
  /// The drawn area in the object's local space (x, y of the bottom-left corner, width, height).
  Rect LocalBounds() const;

  int SortingOrder() const override { return order; }
  void DrawWorld(const WorldDrawContext& context) override;
  bool LookStamp(uint64_t& stamp) const override;
  void OnActivate() override { JoinDrawList(); }
  void OnDeactivate() override { LeaveDrawList(); }
  static void Describe(Fields& f);

  std::shared_ptr<const Sprite> sprite;
  engine::Color color = engine::Color::White();  // multiplies the picture; alpha fades it
  Vec2 size{0, 0};                               // world units
  Vec2 pivot{0.5f, 0.5f};  // 0..1 across the drawn area; the object's position sits there
  int order = 0;           // higher draws later (on top)
  bool flipX = false;
  bool flipY = false;
  bool tiled = false;
  Vec2 tileSize{0, 0};  // world units of one repeat; a zero axis keeps the sprite's aspect

 private:
  Vec2 TileSize(Vec2 drawn) const;
  void DrawTiles(const WorldDrawContext& context, const Mat4& toPixels, Rect area);

  std::vector<Vertex> _vertices;  // reused between frames
  bool _reportedTiles = false;
};

}  // namespace engine
