// Image: a sprite (or a flat colour when it has none) drawn into its RectTransform. Simple stretches the
// picture over the rectangle (or fits it, with preserveAspect); Sliced keeps the border of the picture at its
// natural size and stretches the middle (nine-slice panels and buttons); Filled shows a fraction of the
// picture along one axis (gauges).
#pragma once

#include <memory>

#include "engine/assets/fields.h"
#include "engine/render/sprite.h"
#include "engine/widgets/graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
VELMORA_ENUM_NAMES(ImageType, {ImageType::Simple, "Simple"}, {ImageType::Sliced, "Sliced"},
                   {ImageType::Filled, "Filled"})

enum class FillMethod { Horizontal, Vertical };
VELMORA_ENUM_NAMES(FillMethod, {FillMethod::Horizontal, "Horizontal"}, {FillMethod::Vertical, "Vertical"})

/// Nine-slice border in sprite pixels, JSON [left, bottom, right, top].
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
};

template <>
struct FieldTraits<SpriteBorder> {
  static void Read(const Json& j, SpriteBorder& v, FieldReader& r) {
    ReadFloats(j, &v.left, 4, 4, r, "[left, bottom, right, top]");
  }
  static void Write(const SpriteBorder& v, Json& out) { WriteFloats(&v.left, 4, out); }
};

class Image : public Graphic {
 public:
  std::shared_ptr<const Sprite> sprite;
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  SpriteBorder border;
  /// Canvas units per sprite pixel of the border are 1 ÷ this (2 draws the border half as wide).
  float pixelsPerUnitMultiplier = 1;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// 0 fills from the left (or bottom), 1 from the right (or top).
  int fillOrigin = 0;
  float fillAmount = 1;

  void DrawUi(const UiDrawContext& context, const UiFrame& frame) override;
  bool Fingerprint(LookHasher& h, const UiFrame& frame, float canvasScale) const override;
  /// A flat colour: cheap to draw wherever it goes.
  bool Plain() const { return !sprite; }
  /// The size in device pixels DrawUi asks its sprite's texture for when drawn in `frame`, so that a
  /// picture can be prepared ahead of a first draw (Sprite::Prepare).
  Vec2 PictureSize(const UiFrame& frame) const;
  static void Describe(Fields& f);

 private:
  /// The rectangle the picture covers inside `r`: `r` itself, or fitted to the picture with preserveAspect.
  Rect Fitted(Rect r) const;
  void DrawPiece(const UiDrawContext& context, const UiFrame& frame, const Texture* texture, Rect local,
                 Rect uv, engine::Color color) const;
};

}  // namespace engine
