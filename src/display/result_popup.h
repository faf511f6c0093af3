// ResultPopup: ends every attempt. After a clear it shows the clear picture, a star per apple collected, the
// apples out of the stage's apples and the saved apple total counting up; after a failure the failure picture
// and the counters without the count-up. Its one visible button closes it, and closing starts the next attempt.
#pragma once

#include <vector>

#include "engine/assets/fields.h"
#include "engine/core/task.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "ui/popup_base.h"

namespace velmora {

class ResultPopup : public PopupBase {
 public:
  engine::Ref<engine::SceneObject> head;
  engine::Ref<engine::Text> totalApple;
  engine::Ref<engine::Image> clearImage;
  engine::Ref<engine::Image> failedImage;
  std::vector<engine::Ref<engine::Image>> stars;
  engine::Ref<engine::SceneObject> appleResult;
  engine::Ref<engine::Text> resultText;
  engine::Ref<engine::SceneObject> eatingRabbit;
  engine::Ref<engine::SceneObject> thinkingRabbit;
  engine::Ref<engine::SceneObject> hungryRabbit;
  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::Button> continueButton;

  velmora::PopupType PopupType() const override { return PopupType::Normal; }
  bool AutoDestroy() const override { return true; }
  void Initialize() override;

  /// Fills the popup for an attempt with `getNum` of `total` apples; `clear` tells a clear from a failure.
  void GetAppleNum(int getNum, int total, bool clear);
  /// Counts the total label from `beforeScore` to `beforeScore + addScore` in `time` seconds.
  engine::Task ScoreAnimation(float beforeScore, float addScore, float time);

  static void Describe(engine::Fields& f);
};

}  // namespace velmora
