// SafeAreaPanel: keeps a UI panel inside the screen's safe area by anchoring it to that area's fractions of
// the screen. It re-anchors whenever the safe area changes (a rotation, a resized window) and touches only
// the anchors, so the panel's authored offsets still apply. It sits on the panel it moves.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/widgets/rect_transform.h"

namespace velmora {

class SafeAreaPanel : public engine::Component {
 public:
  /// The panel's rectangle transform, fetched from its own object on first use.
  engine::RectTransform* rectTransform();

  /// Applies the safe area when it differs from the one applied last.
  void Refresh();
  /// Anchors the panel to `safeArea` (screen pixels from the bottom-left) whether or not it changed.
  void UpdateSafeArea(engine::Rect safeArea);

  void OnCreate() override;
  void OnFrame() override;

 private:
  engine::Rect _lastSafeArea{0, 0, 0, 0};
  engine::Ref<engine::RectTransform> _rectTransform;
};

}  // namespace velmora
