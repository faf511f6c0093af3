#include "ui/title_scene_manager.h"

#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "ui/now_loading_popup.h"
#include "ui/popup_utility.h"
#include "ui/scene_enum.h"
#include "vibration/vibrate_plugin.h"

namespace velmora {

void TitleSceneManager::Describe(engine::Fields& f) {
  f("startButton", &TitleSceneManager::startButton);
  f.Operation("OnOpeningEnd", &TitleSceneManager::OnOpeningEnd);
}

void TitleSceneManager::OnCreate() {
  if (!IsInitialized()) Initialize();
}

void TitleSceneManager::CanStart(bool value) {
  if (engine::Button* button = startButton.Get(); button && button->interactable != value)
    button->interactable = value;
  _canStart = value;
}

void TitleSceneManager::Initialize() {
  if (engine::Button* button = startButton.Get()) {
    button->interactable = _canStart;
    button->onClick.AddListener([this] {
      if (_canStart) StartTask(StartOnClick());
    });
  }
  SceneBase::Initialize();
  IVibratePlugin& vibration = VibratePlugin::Instance();
  vibration.Initialize();
  vibration.IsMute(false);

  const engine::Animator* opening = Object().Get<engine::Animator>();
  if (!opening || !opening->controller) CanStart(true);
}

engine::Task TitleSceneManager::StartOnClick() {
  NowLoadingPopup* created = PopupUtility::CreatePopup<NowLoadingPopup>();
  if (!created) co_return;  // no cover template: CreatePopup has logged it, and the title stays usable
  engine::Ref<NowLoadingPopup> popup = created;

  auto opened = std::make_shared<bool>(false);
  popup->Open([opened, owner = engine::Ref<TitleSceneManager>(this)](PopupBase& cover) {
    *opened = true;
    // An earlier press's load replaced the title while this cover was opening: no task is left to hand it a
    // load, so it lifts itself instead of covering the new scene for good.
    if (!owner) cover.Close();
  });
  while (!*opened) co_await engine::NextFrame{};
  if (popup) popup->LoadSceneAlreadyOpened(SceneEnum::GameScene);
}

}  // namespace velmora
