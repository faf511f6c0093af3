// Popup layout ahead of showing: where a popup template's pictures and labels will be drawn once a clone of
// it opens on a canvas, so that a scene can have them rasterised and rendered before the frame that opens it.
// The layout holds the template's prototypes by pointer: keep the template alive while it is used.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"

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

}  // namespace velmora
