// ResultPopup: ends every attempt. After a clear it shows the clear picture, a star per apple collected, the
// apples out of the stage's apples and the saved apple total counting up; after a failure the failure picture
// and the counters without the count-up. Its main button (Next or Retry) closes it, and closing starts the
// next attempt. After a clear a Retry button beside Next places the same stage again. A Stages button opens
// the stage select over it; a pick closes the result and places the picked stage. After the last stage a
// Finish button takes Next's place and closing opens the ending. A clear in no more launches than the stage's
// par earns the par badge. After repeated failures of a stage a "Show me" button beside Retry closes it into
// the stage's hint, whose end opens the failure result again.
//
// Lit stars are tinted white and unlit ones black; each star has a grey empty-star slot behind it (authored
// in the template). Shape tells them apart as well as colour: a lit star is drawn filled, an unlit one as a
// hollow outline, so a player who cannot tell the tints apart still counts the stars.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/fields.h"
#include "engine/core/task.h"
#include "engine/render/sprite.h"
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
  /// The pictures of a lit (filled) and an unlit (hollow) star; absent ones leave the star's own picture.
  std::shared_ptr<const engine::Sprite> litStar;
  std::shared_ptr<const engine::Sprite> unlitStar;
  engine::Ref<engine::SceneObject> appleResult;
  engine::Ref<engine::Text> resultText;
  engine::Ref<engine::SceneObject> eatingRabbit;
  engine::Ref<engine::SceneObject> thinkingRabbit;
  engine::Ref<engine::SceneObject> hungryRabbit;
  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::Button> continueButton;
  /// The launches of the attempt, measured against the stage's par. May be absent.
  engine::Ref<engine::Text> launchText;
  /// Shown after a clear in at most par launches. May be absent.
  engine::Ref<engine::SceneObject> parBadge;
  /// After a clear: places the cleared stage again. May be absent.
  engine::Ref<engine::Button> retryButton;
  /// The failure's own caption over the apples of the attempt (the clear's lives in appleResult). May be
  /// absent.
  engine::Ref<engine::SceneObject> failedCaption;
  engine::Ref<engine::Button> stagesButton;
  /// Shown instead of nextButton after the last stage: closing then opens the ending.
  engine::Ref<engine::Button> finishButton;
  /// After a failure, when the stage's hint is due: "Show me". May be absent.
  engine::Ref<engine::Button> hintButton;

  velmora::PopupType PopupType() const override { return PopupType::Normal; }
  bool AutoDestroy() const override { return true; }
  void Initialize() override;

  /// Fills the popup for an attempt with `getNum` of `total` apples; `clear` tells a clear from a failure.
  void GetAppleNum(int getNum, int total, bool clear);
  /// Counts the total label from `beforeScore` to `beforeScore + addScore` in `time` seconds.
  engine::Task ScoreAnimation(float beforeScore, float addScore, float time);
  /// Shows the attempt's launches against the stage's par (no par: launches only), and the par badge for a
  /// clear in at most par launches.
  void ShowLaunches(int launches, int par, bool clear = true);
  /// Whether a clear in `launches` earns the par badge of a stage whose par is `par` (0: the stage has none).
  static bool AtOrUnderPar(int launches, int par) { return par > 0 && launches > 0 && launches <= par; }
  /// The last stage was cleared: Finish replaces Next, and closing opens the ending instead of a new attempt.
  void OfferEnding();
  /// What closing leads to, given by whoever opened the result: the next attempt, or the same stage again
  /// (Retry). Either may be empty.
  std::function<void()> onNext;
  std::function<void()> onRetry;
  /// Puts news (a bonus stage the clear opened) on the launches line, in place of the par text: the par badge
  /// still shows a par earned, and one line keeps clear of the buttons below.
  void ShowOpened(const std::string& news);
  /// After a failure: shows "Show me" beside Retry; pressing it closes the result and then runs `show`
  /// instead of starting the next attempt.
  void OfferHint(std::function<void()> show);

  /// Gets ahead of the frame that opens a result: starts rasterising the popup's pictures (both variants) at
  /// the sizes its opening animation draws them at and opens its fonts at the sizes its labels use. For the
  /// frames before a result is shown (the walk to the burrow, the last launch's flight); cheap to call every
  /// frame (it does nothing in a frame that is not drawn or while a result shows), and nothing changes if
  /// the popup is never shown.
  static void Prepare();

  static void Describe(engine::Fields& f);

 private:
  std::string _launchCount;  // the launches line's count, which news keeps
  bool _ending = false;
  bool _retry = false;  // closing places the same stage again
  bool _closing = false;
  bool _hint = false;  // closing plays the hint
  std::function<void()> _showHint;
};

}  // namespace velmora
