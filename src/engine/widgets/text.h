// Text: a UTF-8 label drawn inside its RectTransform. The font size is in canvas units (reference-resolution
// pixels); the text is rasterised by SDL2_ttf at the physical pixel size and the texture kept until the text,
// the size, the wrap width or the style changes. Colour, tint, outline and shadow are applied when drawing,
// so fading or tinting a label never re-rasterises it.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/fields.h"
#include "engine/widgets/font_library.h"
#include "engine/widgets/graphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };
VELMORA_ENUM_NAMES(TextAnchor, {TextAnchor::UpperLeft, "UpperLeft"}, {TextAnchor::UpperCenter, "UpperCenter"},
                   {TextAnchor::UpperRight, "UpperRight"}, {TextAnchor::MiddleLeft, "MiddleLeft"},
                   {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
                   {TextAnchor::LowerLeft, "LowerLeft"}, {TextAnchor::LowerCenter, "LowerCenter"},
                   {TextAnchor::LowerRight, "LowerRight"})

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // labels let the pointer through to what they sit on

  std::string text;
  float fontSize = 48;  // canvas units
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Wrap lines at the rectangle's width; off, a line runs past the rectangle.
  bool wrap = true;
  float outlineWidth = 0;  // canvas units; 0 draws no outline
  engine::Color outlineColor = engine::Color::Black();
  Vec2 shadowOffset{};     // canvas units (x right, y up); zero draws no shadow
  engine::Color shadowColor{0, 0, 0, 0.5f};

  /// The rasterised size of the current text in canvas units (empty text: zero width, one line high).
  Vec2 PreferredSize() const;
  /// The x offset, in canvas units from the rectangle's left edge, of the byte position `index` of a
  /// single-line text laid out in `rect` (for carets).
  float CaretX(const engine::Rect& rect, size_t index) const;

  void DrawUi(const UiDrawContext& context, const UiFrame& frame) override;
  static void Describe(Fields& f);

 private:
  struct Cache {
    const RenderDevice* device = nullptr;
    std::string text;
    int pixelSize = 0, wrapWidth = 0;
    bool bold = false;
    TextAlign align = TextAlign::Left;
    std::unique_ptr<Texture> texture;
  };
  TextAlign HorizontalAlign() const;
  /// 0 bottom, 0.5 middle, 1 top.
  float VerticalAlign() const;
  float CanvasScale() const;

  Cache _cache;
};

}  // namespace engine
