/*
 * Sums the saved stars and apples into the two labels and wires the buttons, each of which leaves
 * by closing the popup first. Show stores the play callback, which a stage pick reaches through
 * onPlay.
 */
#include "display/ending_popup.h"

#include "game/game_scene_manager.h"
#include "game/velmora_config.h"
#include "persistence/save_data_manager.h"
#include "ui/now_loading_popup.h"
#include "ui/popup_utility.h"
#include "ui/scene_enum.h"
#include "ui/stage_select_popup.h"

namespace velmora {

void EndingPopup::Describe(engine::Fields& f) {
  PopupBase::Describe(f);
  f("starsText", &EndingPopup::starsText);
  f("applesText", &EndingPopup::applesText);
  f("stagesButton", &EndingPopup::stagesButton);
  f("titleButton", &EndingPopup::titleButton);
}

void EndingPopup::Initialize() {
  SaveDataManager& save = SaveDataManager::Instance();
  const VelmoraConfig* config = VelmoraConfig::Load();
  // Without a config the count is 0, so the loop is skipped and the label reads "0 / 0".
  const int count = config ? static_cast<int>(config->stageDatas().size()) : 0;
  int stars = 0;
  for (int i = 0; i < count; ++i) stars += StarsOf(save.GetBestApple(i));
  if (starsText) starsText->text = std::to_string(stars) + " / " + std::to_string(count * kStarsPerStage);
  if (applesText) applesText->text = std::to_string(save.GetTotalApple());

  OnPress(stagesButton, [this] {
    engine::Ref<EndingPopup> self(this);
    StageSelectPopup::OpenOver([self](int stage) {
      GameSceneManager::ChooseStage(stage);
      // The pick comes later, when this popup may be gone; the stage is still chosen, but nothing
      // is closed or played.
      if (self)
        self->CloseThen([play = self->onPlay] {
          if (play) play();
        });
    });
  });
  OnPress(titleButton, [this] {
    CloseThen([] {
      GameSceneManager::ChooseStage(-1);
      if (NowLoadingPopup* cover = PopupUtility::MakePopup<NowLoadingPopup>())
        cover->LoadScene(SceneEnum::TitleScene);
    });
  });
  IsInitialized(true);
}

EndingPopup* EndingPopup::Show(std::function<void()> play) {
  EndingPopup* popup = PopupUtility::MakePopup<EndingPopup>();
  if (!popup) return nullptr;
  // onPlay is read only at a pick, so setting it after creation is early enough.
  popup->onPlay = std::move(play);
  popup->Open();
  return popup;
}

}  // namespace velmora
