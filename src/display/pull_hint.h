// PullHint: shows a "press and pull down" hand over the game until the player's first launch of an attempt,
// so a new player knows what to do, and only until the player has launched `untilLaunches` times in all (the
// count is in the save). It only reads the game's state; the hint's own animation makes it bob.
#pragma once

#include "engine/assets/fields.h"
#include "engine/core/component.h"

namespace velmora {

class RabbitMove;

class PullHint : public engine::Component {
 public:
  /// The object shown and hidden (a child of this one, so this component keeps running).
  engine::Ref<engine::SceneObject> hint;
  /// The launch input: the hint steps aside while the player aims.
  engine::Ref<RabbitMove> rabbitMove;
  /// Launches over all play after which the hint is no longer shown.
  int untilLaunches = 3;

  static void Describe(engine::Fields& f);
  void OnFrame() override;
};

}  // namespace velmora
