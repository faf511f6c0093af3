/*
 * Builds the stage list from the config and the save, and turns presses into a pick or a refusal.
 * Initialize walks the worlds from top to bottom, cloning headings and cells under the content
 * while a running offset moves down; that offset finally gives the content its height. An open
 * cell's press goes through its button to Choose, which closes the popup and calls onChoose. A
 * locked cell's press goes through onRefused to Refuse, which shakes the cell and fills the hint.
 */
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
#include "game/world_title.h"
#include "persistence/save_data_manager.h"
#include "ui/popup_utility.h"

namespace velmora {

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

// Labels count from 1 while indices count from 0, so index 0 shows "1".
void StageCell::Show(int index, bool open, int bestApple, int bestLaunch, int par) {
  Show(std::to_string(index + 1), open, bestApple, bestLaunch, par);
}

void StageCell::Show(const std::string& label, bool open, int bestApple, int bestLaunch, int par,
                     const std::string& toOpen) {
  _open = open;
  if (number) number->text = label;
  const int lit = StarsOf(bestApple);
  if (starRow) starRow->SetActive(open);
  // Stars fill from the left: with two lit, images 0 and 1 show and image 2 is hidden.
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) {
      const bool on = static_cast<int>(i) < lit;
      stars[i]->color = on ? engine::Color::White() : engine::Color{0.25f, 0.2f, 0.15f, 1};
      // An unlit star leaves its hollow slot showing: filled or hollow tells the stars apart without colour.
      stars[i]->Object().SetActive(on);
    }
  if (launches) {
    // A locked cell shows this line only when it has something to say about opening; a locked main
    // stage passes no such text, so its line is hidden.
    launches->Object().SetActive(open || !toOpen.empty());
    launches->text = open || toOpen.empty() ? LaunchesText(bestLaunch) : toOpen;
  }
  if (lock) lock->SetActive(!open);
  if (button) button->interactable = open;
  // The test for more than 0 launches keeps an uncleared stage, whose best is 0, from passing as
  // under par. With par 3, a best of 3 earns the badge and 4 does not.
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
  // Read only when no shake is running; taken mid-shake, it would be a displaced position and the
  // cell would settle there.
  _restPosition = rect->anchoredPosition;
  _shaking = true;
  StartTask(Shaking());
}

// Swings the cell through four sine waves that fade to nothing over 0.4 seconds. At 0.025 seconds
// the sine is 1 and the fade 0.9375, so the cell stands about 16.9 units right of its rest.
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
  // The last frame seldom lands exactly on the end of the wave, so the rest position is put back
  // outright.
  if (rect) rect->anchoredPosition = _restPosition;
  _shaking = false;
}

// A cell destroyed mid-shake is put back here, because the task resets it only after its loop
// ends.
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
  // Set before the checks below, so without a config, cell template or content the popup still
  // counts as initialized, with its close button wired and no cells.
  IsInitialized(true);

  const VelmoraConfig* config = VelmoraConfig::Load();
  auto cell = engine::Resources::Load<engine::Template>(cellTemplate);
  auto header = engine::Resources::Load<engine::Template>(headerTemplate);
  if (!config || !cell || !content) return;
  SaveDataManager& save = SaveDataManager::Instance();
  const WorldMap& map = config->worlds();
  const int count = static_cast<int>(config->stageDatas().size());
  // The save's next new stage, as stage placement reads it: past the end means every main stage is open.
  const int open = std::clamp(save.GetNowStage(), 0, map.mainStages - 1);
  // A wide screen (landscape) fits more columns than authored: as many as the grid's width holds.
  const float across = content->Rect().width + spacing.x;
  // The extra spacing added to the width stands for the gap the last column does not need. With
  // the default sizes, a width of 840 gives 870 / 290 = 3 columns, and 1130 gives 4.
  const int fit = static_cast<int>(across / (cellSize.x + spacing.x));
  // No more columns than stages, but never fewer than authored. The upper bound is raised to the
  // lower one because std::clamp needs them in order: two stages with three authored columns still
  // give 3.
  const int cols = std::clamp(fit, std::max(columns, 1), std::max(count, std::max(columns, 1)));
  const float width = static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
  auto starsOf = [&save](int stage) { return StarsOf(save.GetBestApple(stage)); };
  auto parOf = [&](int stage) {
    const StageData* data = config->stageDatas()[static_cast<size_t>(stage)]->RootPrototype<StageData>();
    return data ? data->par : 0;
  };
  // A stage without a par (0) cannot count as played at par.
  auto atPar = [&](int stage) {
    const int par = parOf(stage);
    return save.IsCleared(stage) && par > 0 && save.GetBestLaunch(stage) <= par;
  };

  float y = -spacing.y;  // the top of the next row, down from the content's top
  // Positions are measured from the content's top centre. With three default columns the grid is
  // 840 wide, so the cells' centres lie at -290, 0 and 290.
  auto place = [&](engine::RectTransform& rect, int col, engine::Vec2 size) {
    rect.anchorMin = rect.anchorMax = {0.5f, 1};
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = size;
    rect.anchoredPosition = {
        -width * 0.5f + size.x * 0.5f + static_cast<float>(col) * (cellSize.x + spacing.x), y};
  };
  // Moves the offset down only once a heading was made, so a missing header template leaves no
  // gap. A height of 100 with the default spacing takes 115.
  auto heading = [&](const std::string& text, float height) {
    if (!header) return;
    engine::SceneObject* object = GetWorld().Clone(*header, &content->Object());
    auto* label = object ? object->Get<engine::Text>() : nullptr;
    if (!label) return;
    label->text = text;
    if (auto* rect = object->Get<engine::RectTransform>()) {
      rect->anchorMin = rect->anchorMax = {0.5f, 1};
      rect->pivot = {0.5f, 1};
      rect->sizeDelta = {width, height};
      rect->anchoredPosition = {0, y};
    }
    _headers.emplace_back(label);
    y -= height + spacing.y * 0.5f;
  };
  // Lays the stages out row by row and leaves the offset at the top of whatever follows. Seven
  // stages in three columns move it down before the fourth and the seventh, and once more after
  // the last. False means the template has no StageCell.
  auto grid = [&](const std::vector<int>& stages, auto fill) {
    for (size_t k = 0; k < stages.size(); ++k) {
      const int i = stages[k];
      engine::SceneObject* object = GetWorld().Clone(*cell, &content->Object());
      StageCell* c = object ? object->Get<StageCell>() : nullptr;
      if (!c) {
        engine::Log::Error("stage select: " + cellTemplate + " has no StageCell");
        return false;
      }
      object->Name("Stage" + std::to_string(i + 1));
      const int col = static_cast<int>(k) % cols;
      if (col == 0 && k > 0) y -= cellSize.y + spacing.y;
      if (auto* rect = object->Get<engine::RectTransform>()) place(*rect, col, cellSize);
      const bool isOpen = fill(*c, i);
      if (c->button) {
        // The listeners hold a Ref and test it, so a press after the popup is gone does nothing.
        engine::Ref<StageSelectPopup> self(this);
        OnPress(c->button, [self, i] {
          if (self) self->Choose(i);
        });
        c->button->interactable = isOpen;
        c->onRefused = [self, i] {
          if (self && !self->IsClosing()) self->Refuse(i);
        };
      }
      // The two lists grow together; Refuse relies on a stage and its cell having the same
      // position.
      _cells.emplace_back(c);
      _cellStages.push_back(i);
    }
    if (!stages.empty()) y -= cellSize.y + spacing.y;
    return true;
  };

  int stars = 0, most = 0;
  for (int w = 0; w < map.WorldCount(); ++w) {
    const WorldInfo& world = map.worlds[static_cast<size_t>(w)];
    const int worldStars = map.WorldStars(w, starsOf);
    stars += worldStars;
    most += map.WorldStarsMax(w, kStarsPerStage);
    // A single world without a name gets no heading.
    if (map.WorldCount() > 1 || !world.name.empty()) {
      // Built by appending: GCC 12 at -O3 misreads chains of + on fresh strings (-Wrestrict).
      std::string title = WorldTitle(map, w);
      title += "   \u2605 ";
      title += std::to_string(worldStars);
      title += " / ";
      title += std::to_string(map.WorldStarsMax(w, kStarsPerStage));
      if (map.HasMedal(w, atPar)) {
        title += "   \u2014 ";
        title += engine::Localization::Text("stages.medal");
      }
      heading(title, 100);
    }
    std::vector<int> main;
    // A world's main stages are one unbroken run: first 5 and count 3 give 5, 6 and 7.
    for (int i = world.first; i < world.first + world.count; ++i) main.push_back(i);
    const bool built = grid(main, [&](StageCell& c, int i) {
      c.Show(i, i <= open, save.GetBestApple(i), save.GetBestLaunch(i), parOf(i));
      return i <= open;
    });
    // The same template serves every stage, so one failure ends the build instead of logging the
    // same error for each.
    if (!built) return;
    if (world.bonus.empty()) continue;
    heading(engine::Localization::Text("stages.bonus"), 80);
    std::vector<int> bonus;
    for (const BonusDoor& door : world.bonus) bonus.push_back(door.stage);
    grid(bonus, [&](StageCell& c, int i) {
      const bool isOpen = map.IsOpen(i, starsOf);
      std::string label = "B", toOpen = "\u2605 ";
      label += std::to_string(map.BonusNumber(i));
      toOpen += std::to_string(map.StarsToOpen(i));
      c.Show(label, isOpen, save.GetBestApple(i), save.GetBestLaunch(i), parOf(i), toOpen);
      return isOpen;
    });
  }
  // The offset runs downwards from zero, hence the sign. Two default rows without a heading end at
  // -730: two cells of 320 and three gaps of 30.
  content->sizeDelta.y = -y;
  if (summary) summary->text = std::to_string(stars) + " / " + std::to_string(most);
}

// Shakes the cell even when there is no hint to fill. For a main stage the hint's numbers are
// labels: index 4 gives "n" 4, the label of the stage before it, and "next" 5, its own.
void StageSelectPopup::Refuse(int stage) {
  const auto at = std::find(_cellStages.begin(), _cellStages.end(), stage);
  if (at == _cellStages.end()) return;
  if (StageCell* cell = _cells[static_cast<size_t>(at - _cellStages.begin())].Get()) cell->Shake();
  if (!hint) return;
  const VelmoraConfig* config = VelmoraConfig::Load();
  const WorldMap* map = config ? &config->worlds() : nullptr;
  if (map && map->IsBonus(stage)) {
    // A bonus stage opens on its world's stars, not on a clear.
    hint->text = engine::Localization::Text(
        "stages.bonus_locked", {engine::TextArg::Number("n", map->StarsToOpen(stage)),
                                engine::TextArg::Word("world", WorldTitle(*map, map->WorldOf(stage))),
                                engine::TextArg::Number("b", map->BonusNumber(stage))});
    return;
  }
  // Main stages open one after another: the one before a locked stage is the clear that opens it.
  hint->text = engine::Localization::Text(
      "stages.locked", {engine::TextArg::Number("n", stage), engine::TextArg::Number("next", stage + 1)});
}

void StageSelectPopup::Choose(int stage) {
  // Copied before closing, so that the call below needs nothing from a popup that is on its way
  // out.
  auto choose = onChoose;
  CloseThen(nullptr);
  if (choose) choose(stage);
}

StageSelectPopup* StageSelectPopup::OpenOver(std::function<void(int)> onChoose) {
  StageSelectPopup* popup = PopupUtility::MakePopup<StageSelectPopup>();
  if (!popup) return nullptr;
  // Set before opening, so that no press can come before there is someone to hear the pick.
  popup->onChoose = std::move(onChoose);
  popup->Open();
  return popup;
}

}  // namespace velmora
