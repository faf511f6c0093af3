// ShapeRenderer: a filled polygon given by `points` in the object's local space (convex or concave, either
// winding), for terrain and blocks. The fill is a flat colour or a Sprite repeated in world space every
// `textureScale` world units, so neighbouring pieces line up; an optional outline `outlineWidth` world units
// wide runs along the edges. Outlines and flat fills get a one-pixel soft fringe, the anti-aliasing the
// device lacks (a textured fill without an outline keeps a hard edge).
// Triangulation and texture cells are cached until the points or the transform change.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite.h"

namespace engine {

class ShapeRenderer final : public Component, public WorldDrawable {
 public:
  int SortingOrder() const override { return order; }
  void DrawWorld(const WorldDrawContext& context) override;
  bool LookStamp(uint64_t& stamp) const override;
  /// Builds the geometry as the object starts, so that points that outline no polygon are reported then,
  /// whether or not a frame is ever drawn.
  void OnStart() override { Rebuild(); }
  void OnActivate() override { JoinDrawList(); }
  void OnDeactivate() override { LeaveDrawList(); }
  static void Describe(Fields& f);

  std::vector<Vec2> points;      // local space, in order around the outline
  Color color = Color::White();  // the fill; multiplies the texture when there is one
  Color outlineColor = Color::Black();
  float outlineWidth = 0;                 // world units; 0 draws no outline
  std::shared_ptr<const Sprite> texture;  // optional, repeated in world space
  Vec2 textureScale{1, 1};                // world units covered by one repeat of the texture
  int order = 0;

 private:
  void Rebuild();

  // World-space geometry, valid for _builtPoints at transform version _builtVersion.
  std::vector<Vec2> _builtPoints;
  uint64_t _builtVersion = UINT64_MAX;
  Vec2 _builtScale;
  bool _builtTextured = false;
  std::vector<Vec2> _outline;  // the cleaned ring, world space
  std::vector<Vec2> _fill;     // triangle list, world space
  std::vector<Vec2> _fillUv;   // per fill vertex when textured
  bool _reported = false;

  std::vector<Vertex> _vertices;  // reused between frames
  std::vector<Vec2> _pixels;
  std::vector<Vec2> _miters;
};

}  // namespace engine
