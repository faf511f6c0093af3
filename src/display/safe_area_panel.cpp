/*
 * Polls the safe area every frame and turns a changed one into anchors. Refresh compares it with
 * the last area handled, and UpdateSafeArea does the conversion for any caller.
 */
#include "display/safe_area_panel.h"

#include "display/safe_area.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"

namespace velmora {

engine::RectTransform* SafeAreaPanel::rectTransform() {
  if (!_rectTransform) _rectTransform = Object().Get<engine::RectTransform>();
  return _rectTransform.Get();
}

void SafeAreaPanel::OnCreate() { Refresh(); }

void SafeAreaPanel::OnFrame() { Refresh(); }

void SafeAreaPanel::Refresh() {
  engine::Rect area = SafeArea::GetSafeArea();
  if (area != _lastSafeArea) UpdateSafeArea(area);
}

void SafeAreaPanel::UpdateSafeArea(engine::Rect safeArea) {
  _lastSafeArea = safeArea;
  engine::RectTransform* rt = rectTransform();
  const float w = static_cast<float>(engine::Screen::Width());
  const float h = static_cast<float>(engine::Screen::Height());
  // A panel without a rectangle, or a screen not yet sized, has nothing to anchor to.
  if (!rt || w <= 0 || h <= 0) return;
  // Anchors are fractions of the parent: on a screen 2000 wide, an area from 100 to 1900 gives
  // 0.05 and 0.95.
  rt->anchorMin = {safeArea.x / w, safeArea.y / h};
  rt->anchorMax = {(safeArea.x + safeArea.width) / w, (safeArea.y + safeArea.height) / h};
}

}  // namespace velmora
