// GuageViewer: shows a fraction between 0 and 1 as a bar whose rectangle is guageMaxSize × fraction long. The
// game's life gauge is one, driven by the game scene manager. It redraws only when the fraction changed.
#pragma once

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_mask.h"
#include "engine/widgets/rect_transform.h"

namespace velmora {

class GuageViewer : public engine::Component {
 public:
  engine::Ref<engine::Image> guageImage;
  /// When set, the mask is resized instead of the image, so the image is revealed rather than squeezed.
  engine::Ref<engine::RectMask> mask;
  float guageMaxSize = 0;
  bool isVertical = false;
  bool isMaxCheckOnCreate = true;
  /// The quantity a full bar stands for.
  float guageMaxNum = 100;

  float GuagePer() const { return _guageper; }
  /// Values above 1 log an error and are still stored; the display clamps on the next frame.
  void GuagePer(float value);

  virtual void ViewUpdate();
  /// A task that changes the fraction by `upPer` over `time` seconds of game time, linearly.
  virtual engine::Task GuageUpAnimationSet(float time, float upPer);

  static void Describe(engine::Fields& f);
  void OnCreate() override;
  void OnFrame() override;

 private:
  engine::RectTransform* SizedRect() const;

  float _guageper = 0;
  float _prevguagePer = 0;
};

}  // namespace velmora
