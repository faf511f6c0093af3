#include "ui/stage_select_popup.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/localization.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "game/stage_data.h"
#include "game/velmora_config.h"
#include "persistence/save_data_manager.h"
#include "ui/popup_utility.h"

namespace velmora {

int StarsOf(int bestApple) { return std::clamp(bestApple, 0, kStarsPerStage); }

void StageCell::Describe(engine::Fields& f) {
  f("button", &StageCell::button);
  f("number", &StageCell::number);
  f("stars", &StageCell::stars);
  f("starRow", &StageCell::starRow);
  f("launches", &StageCell::launches);
  f("lock", &StageCell::lock);
  f("parBadge", &StageCell::parBadge);
}

std::string StageCell::LaunchesText(int bestLaunch) {
  if (bestLaunch <= 0) return engine::Localization::Text("stages.new");
  return engine::Localization::Text("stages.launches", {engine::TextArg::Number("n", bestLaunch)});
}

void StageCell::Show(int index, bool open, int bestApple, int bestLaunch, int par) {
  _open = open;
  if (number) number->text = std::to_string(index + 1);
  const int lit = StarsOf(bestApple);
  if (starRow) starRow->SetActive(open);
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) {
      const bool on = static_cast<int>(i) < lit;
      stars[i]->color = on ? engine::Color::White() : engine::Color{0.25f, 0.2f, 0.15f, 1};
      // An unlit star leaves its hollow slot showing: filled or hollow tells the stars apart without colour.
      stars[i]->Object().SetActive(on);
    }
  if (launches) {
    launches->Object().SetActive(open);
    launches->text = LaunchesText(bestLaunch);
  }
  if (lock) lock->SetActive(!open);
  if (button) button->interactable = open;
  if (parBadge) parBadge->SetActive(open && par > 0 && bestLaunch > 0 && bestLaunch <= par);
}

void StageCell::OnPointerClick(const engine::PointerEventData&) {
  // An open stage's press is its button's; a locked one's button takes none, so the cell answers it.
  if (!_open && onRefused) onRefused();
}

void StageCell::Shake() {
  _shakeTime = 0;  // a press during a shake starts it again rather than adding a second one
  if (_shaking) return;
  auto* rect = Object().Get<engine::RectTransform>();
  if (!rect) return;
  _restPosition = rect->anchoredPosition;
  _shaking = true;
  StartTask(Shaking());
}

engine::Task StageCell::Shaking() {
  constexpr float kSeconds = 0.4f, kWidth = 18, kWaves = 4;
  auto* rect = Object().Get<engine::RectTransform>();
  while (rect && _shakeTime < kSeconds) {
    const float fade = 1 - _shakeTime / kSeconds;
    rect->anchoredPosition = {
        _restPosition.x + kWidth * fade * std::sin(_shakeTime / kSeconds * kWaves * 2 * 3.14159265f),
        _restPosition.y};
    _shakeTime += engine::Time::UnscaledFrameTime();
    co_await engine::NextFrame{};
  }
  if (rect) rect->anchoredPosition = _restPosition;
  _shaking = false;
}

void StageCell::OnDestroy() {
  if (auto* rect = Object().Get<engine::RectTransform>(); rect && _shaking)
    rect->anchoredPosition = _restPosition;
}

void StageSelectPopup::Describe(engine::Fields& f) {
  PopupBase::Describe(f);
  f("scroll", &StageSelectPopup::scroll);
  f("content", &StageSelectPopup::content);
  f("closeButton", &StageSelectPopup::closeButton);
  f("summary", &StageSelectPopup::summary);
  f("hint", &StageSelectPopup::hint);
  f("cellTemplate", &StageSelectPopup::cellTemplate);
  f("columns", &StageSelectPopup::columns);
  f("cellSize", &StageSelectPopup::cellSize);
  f("spacing", &StageSelectPopup::spacing);
}

void StageSelectPopup::Initialize() {
  OnPress(closeButton, [this] { CloseThen(nullptr); });
  IsInitialized(true);

  const VelmoraConfig* config = VelmoraConfig::Load();
  auto cell = engine::Resources::Load<engine::Template>(cellTemplate);
  if (!config || !cell || !content) return;
  SaveDataManager& save = SaveDataManager::Instance();
  const int count = static_cast<int>(config->stageDatas().size());
  // The save's next new stage, as stage placement reads it: past the end means every stage is open.
  const int open = std::clamp(save.GetNowStage(), 0, count - 1);
  // A wide screen (landscape) fits more columns than authored: as many as the grid's width holds.
  const float across = content->Rect().width + spacing.x;
  const int fit = static_cast<int>(across / (cellSize.x + spacing.x));
  const int cols = std::clamp(fit, std::max(columns, 1), std::max(count, std::max(columns, 1)));
  const int rows = (count + cols - 1) / cols;
  content->sizeDelta.y = static_cast<float>(rows) * (cellSize.y + spacing.y) + spacing.y;

  int stars = 0;
  for (int i = 0; i < count; ++i) {
    engine::SceneObject* object = GetWorld().Clone(*cell, &content->Object());
    StageCell* c = object ? object->Get<StageCell>() : nullptr;
    if (!c) {
      engine::Log::Error("stage select: " + cellTemplate + " has no StageCell");
      return;
    }
    object->Name("Stage" + std::to_string(i + 1));
    if (auto* rect = object->Get<engine::RectTransform>()) {
      const int row = i / cols, col = i % cols;
      rect->anchorMin = rect->anchorMax = {0.5f, 1};
      rect->pivot = {0.5f, 1};
      rect->sizeDelta = cellSize;
      const float width = static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
      rect->anchoredPosition = {
          -width * 0.5f + cellSize.x * 0.5f + static_cast<float>(col) * (cellSize.x + spacing.x),
          -spacing.y - static_cast<float>(row) * (cellSize.y + spacing.y)};
    }
    const int best = save.GetBestApple(i);
    const StageData* data = config->stageDatas()[static_cast<size_t>(i)]->RootPrototype<StageData>();
    c->Show(i, i <= open, best, save.GetBestLaunch(i), data ? data->par : 0);
    stars += StarsOf(best);
    if (c->button) {
      engine::Ref<StageSelectPopup> self(this);
      OnPress(c->button, [self, i] {
        if (self) self->Choose(i);
      });
      c->onRefused = [self, i] {
        if (self && !self->IsClosing()) self->Refuse(i);
      };
    }
    _cells.emplace_back(c);
  }
  if (summary) summary->text = std::to_string(stars) + " / " + std::to_string(count * kStarsPerStage);
}

void StageSelectPopup::Refuse(int stage) {
  if (stage < 0 || stage >= static_cast<int>(_cells.size())) return;
  if (StageCell* cell = _cells[static_cast<size_t>(stage)].Get()) cell->Shake();
  // Stages open one after another: the one before a locked stage is the clear that opens it.
  if (hint)
    hint->text = engine::Localization::Text(
        "stages.locked", {engine::TextArg::Number("n", stage), engine::TextArg::Number("next", stage + 1)});
}

void StageSelectPopup::Choose(int stage) {
  auto choose = onChoose;
  CloseThen(nullptr);
  if (choose) choose(stage);
}

StageSelectPopup* StageSelectPopup::OpenOver(std::function<void(int)> onChoose) {
  StageSelectPopup* popup = PopupUtility::CreatePopup<StageSelectPopup>();
  if (!popup) return nullptr;
  popup->onChoose = std::move(onChoose);
  popup->Open();
  return popup;
}

}  // namespace velmora
