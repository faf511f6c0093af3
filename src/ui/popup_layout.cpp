/*
 * Works out where a popup template's pictures and labels will land before any clone exists, then
 * gets them ready a little per frame. LayOutPopup walks the template's nodes once per sampled
 * moment of the opening and collects sprite sizes and label frames. PreparePopup is called frame
 * after frame with the same PopupPreparation: it lays out when that record is stale, and otherwise
 * restarts pictures and advances the labels.
 */
#include "ui/popup_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/safe_area_fit.h"
#include "engine/anim/animation_clip.h"
#include "engine/assets/resources.h"
#include "engine/core/time.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"

namespace velmora {

void LayOutPopup(const engine::Template& popup, const engine::UiFrame& canvas, const char* openClip,
                 float samplesPerSecond, PopupLayout& out) {
  // The popup opens a frame into its clip (the frame that opens it advances its animator too), and each
  // picture is asked for at every size the opening passes through; sizes that round to one texture are
  // started once.
  auto opening = openClip ? engine::Resources::TryLoad<engine::AnimationClip>(openClip) : nullptr;
  const engine::AnimationClip::Track* grow = nullptr;
  // An empty path means the track drives the popup's root. The pointer reaches into the clip,
  // which `opening` keeps alive until the function returns.
  if (opening)
    for (const auto& track : opening->Tracks())
      if (track.path.empty() && track.property == engine::AnimationClip::Property::Scale) grow = &track;
  const float first = std::max(0.0f, engine::Time::UnscaledFrameTime());
  // A 0.2 s clip first shown at 0.01 s and sampled 120 times a second gives ceil(0.19 * 120) = 23,
  // so 24 passes. Without a scale track the loop still runs once, at the authored scale.
  const int steps =
      grow ? std::max(0, static_cast<int>(std::ceil((opening->Length() - first) * samplesPerSecond))) : 0;

  const auto& nodes = popup.Nodes();
  std::vector<engine::UiFrame> frames(nodes.size());
  std::vector<bool> shown(nodes.size());
  for (int step = 0; step <= steps; ++step) {
    engine::Vec3 rootScale = nodes.front().scale;
    if (grow) {
      // The last step can overshoot the clip (0.01 + 23 / 120 is about 0.202), so the time is held
      // at its length, which also samples the final size.
      const auto value =
          grow->Sample(std::min(opening->Length(), first + static_cast<float>(step) / samplesPerSecond));
      rootScale = {value[0], value[1], rootScale.z};
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
      const engine::Template::Node& node = nodes[i];
      const bool top = node.parent < 0;
      // Reads the parent's frame from this same pass, so parents must come before their children
      // in Nodes().
      const engine::UiFrame& parent = top ? canvas : frames[static_cast<size_t>(node.parent)];
      shown[i] = node.active && (top || shown[static_cast<size_t>(node.parent)]);
      const engine::RectTransform* rect = nullptr;
      bool fits = false;
      for (const auto& prototype : node.prototypes) {
        if (auto* r = dynamic_cast<const engine::RectTransform*>(prototype.get())) rect = r;
        if (dynamic_cast<const SafeAreaFit*>(prototype.get())) fits = true;
      }
      if (!rect) {
        frames[i] = parent;
        continue;
      }
      // The clip changes the root alone; the nodes below it follow because their frames are built
      // from their parents'.
      engine::Vec3 scale = i == 0 ? rootScale : node.scale;
      if (fits) {
        // The panel's unscaled size: anchors spanning 0 to 1 in a parent 1000 wide, with a
        // sizeDelta of -100, give 900.
        const engine::Vec2 size =
            rect->sizeDelta + engine::Vec2{parent.rect.width * (rect->anchorMax.x - rect->anchorMin.x),
                                           parent.rect.height * (rect->anchorMax.y - rect->anchorMin.y)};
        if (const float k = SafeAreaFit::Scale(parent.rect, size); k > 0) scale = {k, k, scale.z};
      }
      frames[i] = rect->FrameIn(parent, node.position, node.rotation, scale);
      if (!shown[i]) continue;
      for (const auto& prototype : node.prototypes) {
        if (auto* image = dynamic_cast<const engine::Image*>(prototype.get()); image && image->sprite)
          out.pictures.emplace_back(image->sprite, image->PictureSize(frames[i]));
        else if (auto* text = dynamic_cast<const engine::Text*>(prototype.get()); text && step == 0)
          out.labels.emplace_back(text, frames[i]);  // a label's pixel size follows the canvas, not the scale
      }
    }
  }
}

void PreparePopup(PopupPreparation& ahead, const std::string& name, PopupType layer, const char* openClip,
                  float samplesPerSecond, bool (*isOpen)(const engine::SceneObject& layer)) {
  if (!engine::Rasterising::Drawing()) return;
  auto popup = engine::Resources::TryLoad<engine::Template>(PopupUtility::ResourcePath() + name);
  if (!popup) return;
  const engine::Canvas* root = PopupUtility::PopupRoot(layer);
  if (!root) return;
  if (isOpen(root->Object())) return;
  const engine::UiFrame canvas = root->Frame();
  const float canvasScale = root->ScaleFactor();
  const engine::Rect& was = ahead.canvas;
  if (ahead.popup != popup || was.x != canvas.rect.x || was.y != canvas.rect.y ||
      was.width != canvas.rect.width || was.height != canvas.rect.height ||
      ahead.canvasScale != canvasScale) {
    // LayOutPopup appends to the lists it is given, so the old layout has to be dropped first.
    ahead = {};
    ahead.popup = popup;
    ahead.canvas = canvas.rect;
    ahead.canvasScale = canvasScale;
    LayOutPopup(*popup, canvas, openClip, samplesPerSecond, ahead.layout);
    for (const auto& [sprite, size] : ahead.layout.pictures) sprite->Prepare(size.x, size.y);
    return;  // the labels start next frame: this one has read the template
  }
  // Pictures the last opening took are started again for the next; those still made or on a worker are not.
  for (const auto& [sprite, size] : ahead.layout.pictures) sprite->Prepare(size.x, size.y);
  // Ends at the first label whose Prepare returns true, leaving the rest to later frames.
  for (const auto& [text, frame] : ahead.layout.labels)
    if (text->Prepare(frame, canvasScale)) break;
}

}  // namespace velmora
