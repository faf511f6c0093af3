// FastFlickScrollRect: a ScrollView that turns a short, quick drag into a strong fling. A drag that delivered
// at least one and fewer than fastFlickThreshold drag events ends with the velocity set from the summed
// pointer movement of the drag (screen pixels) times fastFlickSpeed; longer drags keep the velocity the view
// measured.
#pragma once

#include <vector>

#include "engine/assets/fields.h"
#include "engine/core/math.h"
#include "engine/widgets/scroll_view.h"

namespace velmora {

class FastFlickScrollRect : public engine::ScrollView {
 public:
  /// Drags with fewer drag events than this (and at least one) are flicks.
  int fastFlickThreshold = 4;
  /// Fling velocity per pixel of summed drag movement.
  float fastFlickSpeed = 55;
  /// The pointer movement of each drag event since the drag began, last on top.
  std::vector<engine::Vec2> deltaStack;
  /// Drag events since the drag began.
  int flickFrame = 0;

  void OnBeginDrag(const engine::PointerEventData& eventData) override;
  void OnDrag(const engine::PointerEventData& eventData) override;
  void OnEndDrag(const engine::PointerEventData& eventData) override;

  static void Describe(engine::Fields& f);
};

}  // namespace velmora
