// Popup layout ahead of showing: where a popup template's pictures and labels will be drawn once a clone of
// it opens on a canvas, so that a scene can have them rasterised and rendered before the frame that opens it.
// The layout holds the template's prototypes by pointer: keep the template alive while it is used.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "ui/popup_utility.h"

namespace velmora {

struct PopupLayout {
  /// Each shown picture at each size the opening draws it at, in device pixels.
  std::vector<std::pair<std::shared_ptr<const engine::Sprite>, engine::Vec2>> pictures;
  /// Each shown label in the frame it is drawn in.
  std::vector<std::pair<const engine::Text*, engine::UiFrame>> labels;
};

/// Lays the template's prototypes out as their clone will be on `canvas`, as the opening clip `openClip`
/// (null: none) scales the root, sampled `samplesPerSecond` times a second (usually 120): what each shown
/// picture and label will be drawn at. A node without a RectTransform is laid out in the nearest rectangle
/// above it, as RectTransform::ParentFrameOf does; a SafeAreaFit panel gets the scale its Fit gives it.
void LayOutPopup(const engine::Template& popup, const engine::UiFrame& canvas, const char* openClip,
                 float samplesPerSecond, PopupLayout& out);

/// What PreparePopup works from: one popup template laid out on a canvas of a given size.
struct PopupPreparation {
  std::shared_ptr<const engine::Template> popup;  // keeps the prototypes the layout points at alive
  engine::Rect canvas;
  float canvasScale = 0;
  PopupLayout layout;
};

/// One frame's step of getting the popup template `name` ready before it opens in `layer`, so the frame that
/// opens it finds its pictures rasterised and its labels rendered. The first step reads the template and lays
/// it out on the layer's canvas (again whenever the template or the canvas changes) and starts its pictures
/// on the workers; each later step renders one label (the text library is not shared with the workers, and
/// one a frame keeps each frame short). Nothing is done in a frame nobody sees, without the layer, or while
/// `isOpen` says the layer already shows the popup.
void PreparePopup(PopupPreparation& ahead, const std::string& name, PopupType layer, const char* openClip,
                  float samplesPerSecond, bool (*isOpen)(const engine::SceneObject& layer));

}  // namespace velmora
