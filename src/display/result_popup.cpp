/*
 * Fills in the result of an attempt and decides what its closing leads to. GetAppleNum sets the
 * basic look for a clear or a failure; the launches line, the hint and the ending are then laid
 * over it. The button handlers record the choice in flags and end in one shared close, and the
 * onClose handler reads those flags to run a single follow-up.
 */
#include "display/result_popup.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/ending_popup.h"
#include "engine/assets/localization.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/scene_object.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/render/sprite.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "game/game_scene_manager.h"
#include "persistence/save_data_manager.h"
#include "ui/popup_layout.h"
#include "ui/popup_utility.h"
#include "ui/stage_select_popup.h"

namespace velmora {

namespace {

// An absent reference is skipped, so callers can pass optional parts of the template without a
// check.
void Show(const engine::Ref<engine::SceneObject>& object, bool on) {
  if (object) object->SetActive(on);
}
template <class T>
void Show(const engine::Ref<T>& component, bool on) {
  if (component) component->Object().SetActive(on);
}

// The clip the popups' controller plays as a popup opens, and how finely Prepare samples its scale.
constexpr const char* kOpenClip = "Anim/PopupOpen";
constexpr float kOpenSamplesPerSecond = 120;

// What ResultPopup::Prepare works from (a type of its own, so it has its own place in Statics).
struct ResultPreparation : PopupPreparation {};

// Retry's place beside "Show me": the slot Next takes after a clear.
constexpr struct { engine::Vec2 position, size; } kRetryBesideHint{{285, 40}, {300, 170}};

// Rounds to the nearest whole number, halves away from zero: 118.5 gives "119".
std::string Whole(float value) { return std::to_string(static_cast<long long>(std::llround(value))); }

}  // namespace

void ResultPopup::Describe(engine::Fields& f) {
  PopupBase::Describe(f);
  f("head", &ResultPopup::head);
  f("totalApple", &ResultPopup::totalApple);
  f("clearImage", &ResultPopup::clearImage);
  f("failedImage", &ResultPopup::failedImage);
  f("stars", &ResultPopup::stars);
  f("litStar", &ResultPopup::litStar);
  f("unlitStar", &ResultPopup::unlitStar);
  f("appleResult", &ResultPopup::appleResult);
  f("resultText", &ResultPopup::resultText);
  f("eatingRabbit", &ResultPopup::eatingRabbit);
  f("thinkingRabbit", &ResultPopup::thinkingRabbit);
  f("hungryRabbit", &ResultPopup::hungryRabbit);
  f("nextButton", &ResultPopup::nextButton);
  f("continueButton", &ResultPopup::continueButton);
  f("launchText", &ResultPopup::launchText);
  f("stagesButton", &ResultPopup::stagesButton);
  f("finishButton", &ResultPopup::finishButton);
  f("parBadge", &ResultPopup::parBadge);
  f("retryButton", &ResultPopup::retryButton);
  f("failedCaption", &ResultPopup::failedCaption);
  f("hintButton", &ResultPopup::hintButton);
}

void ResultPopup::Prepare() {
  ResultPreparation& ahead = engine::Statics<ResultPreparation>();
  PreparePopup(
      ahead, "ResultPopup", PopupType::Normal, kOpenClip, kOpenSamplesPerSecond,
      [](const engine::SceneObject& layer) { return layer.GetInChildren<ResultPopup>() != nullptr; });
  // The template draws every star with one picture; the other one a star may take is wanted at the same
  // sizes.
  const ResultPopup* prototype = ahead.popup ? ahead.popup->RootPrototype<ResultPopup>() : nullptr;
  // Without a prepared popup or with either picture absent there is no second variant to get
  // ready.
  if (!prototype || !prototype->litStar || !prototype->unlitStar) return;
  for (const auto& [sprite, size] : ahead.layout.pictures) {
    if (sprite == prototype->litStar)
      prototype->unlitStar->Prepare(size.x, size.y);
    else if (sprite == prototype->unlitStar)
      prototype->litStar->Prepare(size.x, size.y);
  }
}

void ResultPopup::Initialize() {
  // The handlers below capture this reference and test it before they touch the popup, instead of
  // relying on a bare this.
  engine::Ref<ResultPopup> self(this);
  auto close = [self] {
    if (self && !self->_closing) {
      // Set before Close, so a second press, or another button pressed while the popup closes,
      // does not close it again.
      self->_closing = true;
      self->Close();
    }
  };
  nextButton->onClick.AddListener(close);
  continueButton->onClick.AddListener(close);
  if (finishButton) {
    Show(finishButton, false);
    finishButton->onClick.AddListener(close);
  }
  if (retryButton)
    retryButton->onClick.AddListener([self, close] {
      if (!self || self->_closing) return;
      // Flags are set before close(), so onClose finds them whenever it runs.
      self->_retry = true;
      self->_ending = false;  // the stage is played again, not the ending
      close();
    });
  if (hintButton) {
    Show(hintButton, false);
    hintButton->onClick.AddListener([self, close] {
      // onClose calls _showHint without testing it, so _hint may only be set when there is a
      // function to call.
      if (!self || self->_closing || !self->_showHint) return;
      self->_hint = true;
      close();
    });
  }
  if (stagesButton)
    stagesButton->onClick.AddListener([self, close] {
      if (!self || self->_closing) return;
      StageSelectPopup::OpenOver([self, close](int stage) {
        // The choice is made before close(), so it stands by the time onClose runs onNext. With
        // the ending and hint flags cleared, onClose falls through to that branch.
        GameSceneManager::ChooseStage(stage);
        if (self) {
          self->_ending = false;  // the pick is played, not the ending
          self->_hint = false;
        }
        close();
      });
    });
  // The order is the priority: hint, then ending, then retry or next. An empty callback means
  // nothing follows; an empty onRetry does not fall back to onNext. The callback is copied into a
  // local before the call, so it does not depend on the popup's member while it runs.
  onClose = [](PopupBase& popup) {
    auto& self = static_cast<ResultPopup&>(popup);
    if (self._hint)
      self._showHint();
    else if (self._ending)
      EndingPopup::Show(self.onNext);
    else if (std::function<void()> next = self._retry ? self.onRetry : self.onNext)
      next();
  };
  IsInitialized(true);
}

// With par 4, a clear in 3 launches shows the badge and the earned text, and one in 5 shows what
// it takes to earn it. With par 0, or after a failure, the line is the count alone.
void ResultPopup::ShowLaunches(int launches, int par, bool clear) {
  const bool badge = clear && AtOrUnderPar(launches, par);
  Show(parBadge, badge);
  if (!launchText) return;
  // Kept apart from the label, so ShowOpened can rebuild the line without the par text.
  _launchCount = engine::Localization::Text("result.launches", {engine::TextArg::Number("n", launches)});
  const std::string& count = _launchCount;
  // Par only means something as a goal: what it takes to earn the badge, or that it was earned.
  const engine::TextArgs parArgs{engine::TextArg::Number("n", par)};
  if (par <= 0 || !clear)
    launchText->text = count;
  else if (badge)
    launchText->text = count + "  \u00B7  " + engine::Localization::Text("result.par_earned", parArgs);
  else
    launchText->text = count + "  \u00B7  " + engine::Localization::Text("result.par_to_earn", parArgs);
}

// Call it after ShowLaunches, which fills _launchCount and would overwrite the news if it ran
// later.
void ResultPopup::ShowOpened(const std::string& news) {
  if (launchText) launchText->text = _launchCount + "  \u00B7  " + news;
}

void ResultPopup::OfferHint(std::function<void()> show) {
  // An empty function leaves the button hidden, as Initialize set it, and Retry where the template
  // put it.
  if (!hintButton || !show) return;
  _showHint = std::move(show);
  Show(hintButton, true);
  // Retry moves over to the place Next has after a clear, and "Show me" takes the middle.
  if (continueButton)
    if (auto* rect = continueButton->Object().Get<engine::RectTransform>()) {
      rect->anchoredPosition = kRetryBesideHint.position;
      rect->sizeDelta = kRetryBesideHint.size;
    }
}

// Has to follow GetAppleNum, which shows Next again for a clear.
void ResultPopup::OfferEnding() {
  _ending = true;
  Show(nextButton, false);
  Show(finishButton, true);
}

void ResultPopup::GetAppleNum(int getNum, int total, bool clear) {
  const int saved = SaveDataManager::Instance().GetTotalApple();
  // For a clear, the saved total is taken to include this attempt's apples already, so the label
  // starts below it: with 120 saved and 3 collected it shows 117 and later counts up to 120.
  totalApple->text = std::to_string(std::min(99999, saved - getNum));
  // Stars light from the front: with 2 apples, indexes 0 and 1 are lit. An absent star is skipped
  // but still uses up its index.
  for (size_t i = 0; i < stars.size(); ++i) {
    if (!stars[i]) continue;
    const bool lit = static_cast<int>(i) < getNum;
    stars[i]->color = lit ? engine::Color::White() : engine::Color::Black();
    if (const auto& picture = lit ? litStar : unlitStar) stars[i]->sprite = picture;
  }
  resultText->text = std::to_string(getNum) + "/" + std::to_string(total);

  Show(head, clear);
  Show(clearImage, clear);
  Show(nextButton, clear);
  Show(appleResult, clear);
  // A clear without apples is possible, so exactly one of these two rabbits is chosen for a clear
  // and neither for a failure.
  Show(eatingRabbit, clear && getNum > 0);
  Show(thinkingRabbit, clear && getNum == 0);
  Show(failedImage, !clear);
  Show(continueButton, !clear);
  Show(hungryRabbit, !clear);
  Show(failedCaption, !clear);
  Show(retryButton, clear);

  if (clear) {
    // The count-up waits for the popup to open, so GetAppleNum must run before onOpen fires. The
    // handler takes the popup as its argument and captures only the number, and it reads the saved
    // total again at that moment.
    onOpen = [getNum](PopupBase& popup) {
      auto& self = static_cast<ResultPopup&>(popup);
      const int total = SaveDataManager::Instance().GetTotalApple();
      self.StartTask(
          self.ScoreAnimation(static_cast<float>(total - getNum), static_cast<float>(getNum), 1.0f));
    };
  }
}

// Moves the label in a straight line over time: from 117 with 3 to add over 1 second, it shows 119
// at half a second (118.5 rounded). A time of 0 skips the loop, and with it the division, and
// shows the end value at once.
engine::Task ResultPopup::ScoreAnimation(float beforeScore, float addScore, float time) {
  const float start = beforeScore;
  const float end = beforeScore + addScore;
  float elapsed = 0;
  while (elapsed < time) {
    totalApple->text = Whole(start + (elapsed / time) * (end - start));
    elapsed += engine::Time::FrameTime();
    co_await engine::NextFrame{};
  }
  // The loop's last write falls short of the full time, so the exact end value is written here.
  totalApple->text = Whole(end);
}

}  // namespace velmora
