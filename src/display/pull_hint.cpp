/*
 * Works out afresh in each frame whether the launch hint is visible, from the manager, the rabbit,
 * the config and the save, and keeps no answer between frames. One failed condition hides it, and
 * it returns by itself once they all hold again.
 */
#include "display/pull_hint.h"

#include "engine/core/scene_object.h"
#include "game/game_scene_manager.h"
#include "game/rabbit.h"
#include "game/rabbit_move.h"
#include "game/velmora_config.h"
#include "persistence/save_data_manager.h"
#include "ui/now_loading_popup.h"

namespace velmora {

void PullHint::Describe(engine::Fields& f) {
  f("hint", &PullHint::hint);
  f("rabbitMove", &PullHint::rabbitMove);
  f("untilLaunches", &PullHint::untilLaunches);
}

void PullHint::OnFrame() {
  if (!hint) return;
  GameSceneManager* manager = GameSceneManager::Instance();
  const VelmoraConfig* config = VelmoraConfig::Load();
  // Without a manager there is no rabbit, and the chain below tests rabbit first, so manager is
  // not dereferenced when null.
  Rabbit* rabbit = manager ? manager->rabbit() : nullptr;
  // Full life while standing and playing means no launch has been made in this attempt yet.
  bool show = rabbit && config && manager->status == StatusEnum::Playing &&
              rabbit->status == RabbitStatusEnum::Land &&
              manager->life() >= static_cast<float>(config->HPLimit()) && manager->apple() == 0 &&
              !(rabbitMove && rabbitMove->onDrag) && !NowLoadingPopup::IsCovering() &&
              SaveDataManager::Instance().GetTotalLaunch() < untilLaunches;
  if (hint->ActiveSelf() != show) hint->SetActive(show);
}

}  // namespace velmora
