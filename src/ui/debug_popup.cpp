/*
 * Fills the popup's rows from the save data and the live rabbit, then routes submitted text to a
 * handler that parses it before changing anything. Setup runs once, guarded by a flag that it sets
 * last. Stage and apple edits go to the save data, while a rabbit edit acts on the current game
 * scene.
 */
#include "ui/debug_popup.h"

#include "engine/core/transform.h"
#include "game/game_scene_manager.h"
#include "game/rabbit.h"
#include "persistence/save_data_manager.h"
#include "ui/number_text.h"

namespace velmora {

void DebugPopup::Describe(engine::Fields& f) {
  PopupBase::Describe(f);
  f("closeButton", &DebugPopup::closeButton);
  f("stageNum", &DebugPopup::stageNum);
  f("appleNum", &DebugPopup::appleNum);
  f("rabbitX", &DebugPopup::rabbitX);
  f("rabbitY", &DebugPopup::rabbitY);
  f("infinityLife", &DebugPopup::infinityLife);
}

void DebugPopup::Initialize() {
  if (IsInitialized()) return;
  closeButton->onClick.AddListener([this] { Close(); });

  SaveDataManager& save = SaveDataManager::Instance();
  stageNum->InputText(NumberText::Format(save.GetNowStage()));
  stageNum->onClick = [this](const std::string& text) { SubmitStage(text); };
  appleNum->InputText(NumberText::Format(save.GetTotalApple()));
  appleNum->onClick = [this](const std::string& text) { SubmitApples(text); };

  // Outside the game scene there is no rabbit to show or move; the rows stay empty there.
  GameSceneManager* manager = GameSceneManager::Instance();
  if (const Rabbit* rabbit = manager ? manager->rabbit() : nullptr) {
    engine::Vec3 p = rabbit->GetTransform().Position();
    rabbitX->InputText(NumberText::Format(p.x));
    rabbitY->InputText(NumberText::Format(p.y));
  }
  // Only the x row gets a handler; the y row is read when x is submitted, so a new y takes effect
  // with the next submit of x.
  rabbitX->onClick = [this](const std::string& text) { SubmitRabbit(text); };
  IsInitialized(true);
}

void DebugPopup::SubmitStage(const std::string& text) {
  std::optional<int32_t> stage = NumberText::ParseInt(text);
  if (!stage) return;
  // Stored before GameStart below, because the restart places the saved number. With no game scene
  // running, the number is still saved.
  SaveDataManager::Instance().SetNowStage(*stage);
  // The submitted number is what the restart places, not a stage picked earlier in the stage select.
  GameSceneManager::ChooseStage(-1);
  if (GameSceneManager* manager = GameSceneManager::Instance()) manager->GameStart();
}

void DebugPopup::SubmitApples(const std::string& text) {
  // This replaces the stored total, not adds to it, and restarts nothing.
  if (std::optional<int32_t> apples = NumberText::ParseInt(text))
    SaveDataManager::Instance().SetTotalApple(*apples);
}

void DebugPopup::SubmitRabbit(const std::string& xText) {
  std::optional<float> x = NumberText::ParseFloat(xText);
  std::optional<float> y = NumberText::ParseFloat(rabbitY->InputText().value_or(std::string()));
  // Both must parse before the rabbit moves: x "1.5" with y "abc" leaves it where it is.
  if (!x || !y) return;
  GameSceneManager* manager = GameSceneManager::Instance();
  const Rabbit* rabbit = manager ? manager->rabbit() : nullptr;
  if (!rabbit) return;
  manager->SetRabbitPosition({*x, *y, rabbit->GetTransform().Position().z});
}

}  // namespace velmora
