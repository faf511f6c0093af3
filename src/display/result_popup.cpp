#include "display/result_popup.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/ending_popup.h"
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

// What ResultPopup::Prepare works from, laid out once for the popup's template on a canvas of a given size.
struct ResultPreparation {
  std::shared_ptr<const engine::Template> popup;  // keeps the prototypes below alive
  engine::Rect canvas;
  float canvasScale = 0;
  PopupLayout layout;
};

bool SameRect(const engine::Rect& a, const engine::Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string Whole(float value) { return std::to_string(static_cast<long long>(std::llround(value))); }

}  // namespace

void ResultPopup::Describe(engine::Fields& f) {
  PopupBase::Describe(f);
  f("head", &ResultPopup::head);
  f("totalApple", &ResultPopup::totalApple);
  f("clearImage", &ResultPopup::clearImage);
  f("failedImage", &ResultPopup::failedImage);
  f("stars", &ResultPopup::stars);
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
}

void ResultPopup::Prepare() {
  // A frame nobody sees (a headless run) gets nothing ready for the next one.
  if (!engine::Rasterising::Drawing()) return;
  auto popup = engine::Resources::TryLoad<engine::Template>(PopupUtility::ResourcePath() + "ResultPopup");
  if (!popup) return;
  const engine::Canvas* layer = nullptr;
  try {
    layer = &PopupUtility::CreatePopupRoot(PopupType::Normal);
  } catch (const NullReferenceException&) {
    return;  // no layer root to lay the popup out in; showing it reports that
  }
  const engine::Canvas& root = *layer;
  if (root.Object().GetInChildren<ResultPopup>()) return;  // showing already
  const engine::UiFrame canvas = root.Frame();
  const float canvasScale = root.ScaleFactor();
  ResultPreparation& ahead = engine::Statics<ResultPreparation>();
  if (ahead.popup != popup || !SameRect(ahead.canvas, canvas.rect) || ahead.canvasScale != canvasScale) {
    ahead = {};
    ahead.popup = popup;
    ahead.canvas = canvas.rect;
    ahead.canvasScale = canvasScale;
    LayOutPopup(*popup, canvas, kOpenClip, kOpenSamplesPerSecond, ahead.layout);
    for (const auto& [sprite, size] : ahead.layout.pictures) sprite->Prepare(size.x, size.y);
    return;  // the labels start next frame: this one has read the template
  }
  for (const auto& [sprite, size] : ahead.layout.pictures) sprite->Prepare(size.x, size.y);
  // Labels are rendered on this thread (the text library is not shared with workers), each opening its font
  // at its size: one a frame keeps each frame short. Those the last result drew are rendered again for the
  // next one; those still kept are passed over.
  for (const auto& [text, frame] : ahead.layout.labels)
    if (text->Prepare(frame, canvasScale)) break;
}

void ResultPopup::Initialize() {
  engine::Ref<ResultPopup> self(this);
  auto close = [self] {
    if (self && !self->_closing) {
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
  if (stagesButton)
    stagesButton->onClick.AddListener([self, close] {
      if (!self || self->_closing) return;
      StageSelectPopup::OpenOver([self, close](int stage) {
        GameSceneManager::ChooseStage(stage);
        if (self) self->_ending = false;  // the pick is played, not the ending
        close();
      });
    });
  onClose = [](PopupBase& popup) {
    if (static_cast<ResultPopup&>(popup)._ending)
      EndingPopup::Show();
    else
      GameSceneManager::Instance()->GameStart();
  };
  IsInitialized(true);
}

void ResultPopup::ShowLaunches(int launches, int par) {
  if (!launchText) return;
  std::string text = "Launches " + std::to_string(launches);
  if (par > 0) text += "  ·  Par " + std::to_string(par);
  launchText->text = text;
}

void ResultPopup::OfferEnding() {
  _ending = true;
  Show(nextButton, false);
  Show(finishButton, true);
}

void ResultPopup::GetAppleNum(int getNum, int total, bool clear) {
  const int saved = SaveDataManager::Instance().GetTotalApple();
  totalApple->text = std::to_string(std::min(99999, saved - getNum));
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i])
      stars[i]->color = static_cast<int>(i) < getNum ? engine::Color::White() : engine::Color::Black();
  resultText->text = std::to_string(getNum) + "/" + std::to_string(total);

  Show(head, clear);
  Show(clearImage, clear);
  Show(nextButton, clear);
  Show(appleResult, clear);
  Show(eatingRabbit, clear && getNum > 0);
  Show(thinkingRabbit, clear && getNum == 0);
  Show(failedImage, !clear);
  Show(continueButton, !clear);
  Show(hungryRabbit, !clear);

  if (clear) {
    onOpen = [getNum](PopupBase& popup) {
      auto& self = static_cast<ResultPopup&>(popup);
      const int total = SaveDataManager::Instance().GetTotalApple();
      self.StartTask(
          self.ScoreAnimation(static_cast<float>(total - getNum), static_cast<float>(getNum), 1.0f));
    };
  }
}

engine::Task ResultPopup::ScoreAnimation(float beforeScore, float addScore, float time) {
  const float start = beforeScore;
  const float end = beforeScore + addScore;
  float elapsed = 0;
  while (elapsed < time) {
    totalApple->text = Whole(start + (elapsed / time) * (end - start));
    elapsed += engine::Time::FrameTime();
    co_await engine::NextFrame{};
  }
  totalApple->text = Whole(end);
}

}  // namespace velmora
