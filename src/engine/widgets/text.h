// Text: a UTF-8 label drawn inside its RectTransform. The font size is in canvas units (reference-resolution
// pixels); the text is rasterised by SDL2_ttf at the physical pixel size and the texture kept until the text,
// the size, the wrap width or the style changes. A plain label is rasterised white and coloured when drawing;
// an outlined or shadowed one is baked with its outline, shadow and colour into one picture, drawn once.
// Either way tint and alpha are applied when drawing, so fading or tinting a label never re-rasterises it.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/fields.h"
#include "engine/assets/localization.h"
#include "engine/widgets/font_library.h"
#include "engine/widgets/graphic.h"

namespace engine {

/// Pixels a baked outline or shadow reaches past a text's glyphs on each side.
struct TextPadding {
  int left = 0, right = 0, top = 0, bottom = 0;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
VELMORA_ENUM_NAMES(TextAnchor, {TextAnchor::UpperLeft, "UpperLeft"}, {TextAnchor::UpperCenter, "UpperCenter"},
                   {TextAnchor::UpperRight, "UpperRight"}, {TextAnchor::MiddleLeft, "MiddleLeft"},
                   {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
                   {TextAnchor::LowerLeft, "LowerLeft"}, {TextAnchor::LowerCenter, "LowerCenter"},
                   {TextAnchor::LowerRight, "LowerRight"})

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // labels let the pointer through to what they sit on

  /// What is drawn. A label with a `key` keeps it as the key's text in the player's language.
  std::string text;
  /// The string-table key of a translated label ("pause.resume"); empty for a label whose text code sets.
  std::string key;
  float fontSize = 48;  // canvas units
  /// A text too large for its rectangle is drawn smaller, down to this share of fontSize (1 never shrinks);
  /// below that it overflows, which the layout check reports.
  float minFontScale = 0.6f;
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Wrap lines at the rectangle's width; off, a line runs past the rectangle.
  bool wrap = true;
  float outlineWidth = 0;  // canvas units; 0 draws no outline
  engine::Color outlineColor = engine::Color::Black();
  Vec2 shadowOffset{};  // canvas units (x right, y up); zero draws no shadow
  engine::Color shadowColor{0, 0, 0, 0.5f};

  /// Shows the text of `key` with `args`, now and again after every change of language.
  void Key(std::string tableKey, TextArgs args = {});

  /// How the current text lays out in a rectangle of `size` canvas units on a canvas of scale `canvasScale`:
  /// the pixel size chosen, whether it fits there, and the characters the font cannot draw.
  struct Layout {
    int pixelSize = 0;
    bool fits = true;
    std::u32string missingGlyphs;
  };
  Layout LayoutIn(Vec2 size, float canvasScale) const;

  /// The rasterised size of the current text in canvas units (empty text: zero width, one line high).
  Vec2 PreferredSize() const;
  /// The x offset, in canvas units from the rectangle's left edge, of the byte position `index` of a
  /// single-line text laid out in `rect` (for carets).
  float CaretX(const engine::Rect& rect, size_t index) const;

  /// What the label shows: `text`, or its key's text where `text` was not resolved for this language yet.
  const std::string& Shown() const;

  void OnCreate() override;
  /// A hidden label's text follows a change of language too, for code that reads it.
  void OnLateFrame() override { Refresh(); }
  void DrawUi(const UiDrawContext& context, const UiFrame& frame) override;
  bool Fingerprint(LookHasher& h, const UiFrame& frame, float canvasScale) const override;
  /// Renders the label as it will look drawn in `frame` on a canvas of scale `canvasScale`, ahead of its
  /// first draw: the first Text drawn with that look (this one, or a clone of it) takes the picture instead
  /// of rendering it, and one whose text was changed meanwhile renders faster for the font and glyphs
  /// already loaded. Main thread only. False when nothing new was rendered (an empty text, or that look
  /// already drawn or kept).
  bool Prepare(const UiFrame& frame, float canvasScale) const;
  static void Describe(Fields& f);

 private:
  /// What a texture was made from: a different key makes a new texture.
  struct Look {
    std::string text;
    int pixelSize = 0, wrapWidth = 0;
    int face = 0;  // FontLibrary::Face at the time: a change of language redraws numbers too
    bool bold = false;
    TextAlign align = TextAlign::Left;
    // Baked effects, in device pixels (shadow y down); all zero for a plain label.
    float outlinePixels = 0;
    Vec2 shadowPixels{};
    engine::Color fill{0, 0, 0, 0}, outline{0, 0, 0, 0}, shadow{0, 0, 0, 0};
    bool operator==(const Look&) const = default;
  };
  struct Cache {
    const RenderDevice* device = nullptr;
    Look look;
    std::unique_ptr<Texture> texture;
    TextPadding pad;  // pixels the baked effects reach past the glyphs
  };
  /// The look of the label drawn in `frame` at canvas scale `s`; pixelSize 0 when it draws nothing.
  Look LookIn(const UiFrame& frame, float s) const;
  /// Whether the look bakes its outline or shadow into the picture (only a baked look sets its fill).
  static bool Baked(const Look& look) { return look.fill.a > 0; }
  /// The picture of `look`, its effects baked in; `pad` as BakeEffects gives it.
  static TextImage Render(const Look& look, TextPadding& pad);

  /// The glyphs (white, coverage in alpha) with their shadow and outline under them, in their colours;
  /// `pad` says how far the picture reaches past the glyphs.
  static TextImage BakeEffects(const TextImage& glyphs, float outlinePixels, engine::Color outline,
                               Vec2 shadowPixels, engine::Color shadow, engine::Color fill, TextPadding& pad);
  TextAlign HorizontalAlign() const;
  /// 0 bottom, 0.5 middle, 1 top.
  float VerticalAlign() const;
  float CanvasScale() const;
  /// The text again from `key` when the language changed since it was resolved.
  void Refresh();
  /// The pixel size `text` is drawn at in a rectangle of `size` canvas units: fontSize, shrunk to fit down
  /// to minFontScale. Remembered for the last text and size, since labels are laid out every frame.
  int FittedPixelSize(Vec2 size, float s, bool* fits = nullptr) const;
  bool FitsAt(int px, Vec2 size, float s) const;

  /// Pictures rendered by Prepare and not yet taken by a draw (per World, in Statics).
  struct Prepared;

  Cache _cache;
  TextArgs _args;
  uint64_t _revision = ~uint64_t{0};
  mutable std::string _shown, _shownKey;
  mutable uint64_t _shownRevision = ~uint64_t{0};
  struct FitMemo {
    std::string text;
    Vec2 size{};
    float scale = 0, fontSize = 0, minScale = 0;
    int face = -1;
    bool bold = false, wrap = false;
    int pixelSize = 0;
    bool fits = true;
  };
  mutable FitMemo _fit;
};

}  // namespace engine
