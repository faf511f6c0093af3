#include "ui/now_loading_popup.h"

#include <memory>

#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/widgets/canvas.h"
#include "ui/game_settings.h"
#include "ui/popup_layout.h"
#include "ui/popup_utility.h"

namespace velmora {

void NowLoadingPopup::Describe(engine::Fields& f) {
  PopupBase::Describe(f);
  f("image", &NowLoadingPopup::image);
}

namespace {

// The covers alive (one at a time in practice), so a view under them can step aside without a search.
struct Covers {
  int count = 0;
};

}  // namespace

void NowLoadingPopup::OnCreate() {
  ++engine::Statics<Covers>().count;
  _counted = true;
  PopupBase::OnCreate();
}

void NowLoadingPopup::Initialize() {
  // The cover's fades are ours: reduced motion plays them in half the time (the load still waits for them).
  if (GameSettings::IsOn(GameSettings::Switch::ReducedMotion))
    if (engine::Animator* a = Animator()) a->speed = 2;
  IsInitialized(true);
}

void NowLoadingPopup::OnDestroy() {
  if (_counted) --engine::Statics<Covers>().count;
  _counted = false;
  // A cover removed mid-load no longer hides the world: pictures are made when first drawn again.
  engine::Rasterising::Spread(false);
  PopupBase::OnDestroy();
}

bool NowLoadingPopup::IsCovering() { return engine::Statics<Covers>().count > 0; }

namespace {

// What PrepareCover works from (a type of its own, so it has its own place in Statics).
struct CoverPreparation : PopupPreparation {};

}  // namespace

void NowLoadingPopup::PrepareCover() {
  // The cover only fades in: its pictures are drawn at one size each.
  PreparePopup(
      engine::Statics<CoverPreparation>(), "NowLoadingPopup", PopupType::DontDestroy, nullptr, 0,
      [](const engine::SceneObject& layer) { return layer.GetInChildren<NowLoadingPopup>() != nullptr; });
}

void NowLoadingPopup::ImageAlpha(float alpha) {
  engine::Image* cover = image.Get();
  if (!cover) {
    engine::Log::Error(Object().Name() + ": no cover image to fade (the NowLoadingPopup's image is not set)");
    return;
  }
  cover->color.a = alpha;
}

void NowLoadingPopup::LoadScene(SceneEnum scene) { LoadScene(std::string(engine::EnumToString(scene))); }

void NowLoadingPopup::LoadSceneAlreadyOpened(SceneEnum scene) {
  LoadSceneAlreadyOpened(std::string(engine::EnumToString(scene)));
}

void NowLoadingPopup::LoadScene(const std::string& name) { StartTask(OpenThenLoad(name)); }

void NowLoadingPopup::LoadSceneAlreadyOpened(const std::string& name) { StartTask(LoadThenClose(name)); }

engine::Task NowLoadingPopup::OpenThenLoad(std::string name) {
  // Shared with the callback, which outlives this task if the task is stopped before the cover opens.
  auto isOpened = std::make_shared<bool>(false);
  Open([isOpened](PopupBase&) { *isOpened = true; });
  while (!*isOpened) co_await engine::NextFrame{};
  co_await LoadThenClose(std::move(name));
}

engine::Task NowLoadingPopup::LoadThenClose(std::string name) {
  // A failed load (already logged by the World) closes the cover too: the player is back where they were.
  // Behind the cover the new scene's pictures are rasterised over a few frames; it lifts once one has been
  // drawn whole.
  auto load = GetWorld().LoadSceneAsync(name);
  engine::Rasterising::Spread(true);
  while (!load->isDone()) co_await engine::NextFrame{};
  if (load->isSuccess()) {
    co_await engine::NextFrame{};  // the new scene's first frame is drawn before its pictures can be behind
    while (engine::Rasterising::Behind()) co_await engine::NextFrame{};
  }
  engine::Rasterising::Spread(false);
  // The new scene shows through the fading cover, and a press made on it belongs to that scene.
  if (engine::Image* cover = image.Get()) cover->raycastTarget = false;
  Close();
}

}  // namespace velmora
