// Canvas: the root of a screen-overlay UI tree. It scales its tree from a reference resolution to the screen
// and gives the tree a drawing order: canvases draw after the world, lowest sortingOrder first (equal orders
// in creation order), and the pointer meets the highest first. Inside a canvas, objects draw in hierarchy
// order (parents before children, siblings in order), RectMasks clip their children and CanvasGroups fade
// them. A canvas under another canvas is part of that canvas's tree; only root canvases are passes of their
// own.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_device.h"
#include "engine/widgets/rect_transform.h"

namespace engine {

class Graphic;

/// One graphic of a canvas as the canvas pass resolved it this frame.
struct UiDrawItem {
  Graphic* graphic;
  UiFrame frame;
  bool clipped;             // `clip` applies (the graphic is under a RectMask)
  Rect clip;                // screen pixels from the bottom-left
  float alpha = 1;          // the product of the CanvasGroups above it (its own object's included)
  bool raycastable = true;  // no CanvasGroup above it lets the pointer through
  /// For drawing only: the faded group the graphic is drawn as part of (an index into the pass's groups),
  /// or -1. The frame and alpha are then those the graphic has in the group as it stands settled (scale
  /// 1, fully shown).
  int group = -1;
};

/// A CanvasGroup's subtree as the canvas pass draws it while the group fades or scales (a popup opening or
/// closing): once into a layer as it looks settled, then that layer faded and scaled as one piece.
struct UiGroup {
  const SceneObject* object;
  float alpha;              // the group's alpha times those above it
  UiMatrix settledToShown;  // screen pixels of the settled subtree → where they are shown now
};

/// What a graphic needs to draw itself.
struct UiDrawContext {
  RenderDevice& device;
  float canvasScale;  // device pixels per canvas unit
  int screenHeight;   // to flip screen y (bottom-left origin) into device y (top-left origin)
  float alpha = 1;    // the CanvasGroup fade of the graphic being drawn; multiplies its colours
  Vec2 ToDevice(Vec2 screen) const { return {screen.x, static_cast<float>(screenHeight) - screen.y}; }
};

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  Vec2 referenceResolution{1080, 1920};
  /// 0 matches the width, 1 the height; between them the scale is the geometric blend of both.
  float matchWidthOrHeight = 0.5f;

  /// Device pixels per canvas unit for the current screen size.
  float ScaleFactor() const;
  /// The canvas's own frame: the whole screen in canvas units, pivot at the centre.
  UiFrame Frame() const;
  /// Not nested in another canvas.
  bool IsRoot() const;
  /// This canvas's graphics in drawing order, each with its frame and clip.
  void Collect(std::vector<UiDrawItem>& out) const;
  /// The same for drawing: the subtrees of fading or scaling CanvasGroups (outermost ones, outside any
  /// RectMask) are put in `groups` and their items marked with them.
  void Collect(std::vector<UiDrawItem>& out, std::vector<UiGroup>& groups) const;

  /// Every root canvas is drawn this much larger (the player's larger-text option: labels and the boxes
  /// they sit in grow together, and text stays rasterised at its drawn size); 1 by default.
  static void UiScale(float scale);
  static float UiScale();

  /// The scale for a `width` × `height` screen with the given reference and match.
  static float ScaleFor(float width, float height, Vec2 reference = {1080, 1920}, float match = 0.5f);
  /// Active root canvases, lowest drawing order first (ties in creation order).
  static std::vector<Canvas*> RootsInDrawingOrder();
  /// The same into `out`, which keeps its storage: for routing every pointer event without allocating.
  static void RootsInDrawingOrder(std::vector<Canvas*>& out);
  /// The canvas pass: every root canvas in drawing order, over whatever was drawn before.
  static void DrawAll(RenderDevice& device);
  /// Makes the layers of fading groups that this frame's canvas pass will want made, before anything of the
  /// frame is drawn: the drawing area is then free to draw them in, with nothing to put back. The frame's
  /// drawing must then cover the whole drawing area (the world pass does).
  static void PrepareLayers(RenderDevice& device);

  static void Describe(Fields& f);

  // The World's active canvases are looked up again only after one starts or stops being active.
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  static void DrawPass(RenderDevice& device, bool prepare);
};

}  // namespace engine
