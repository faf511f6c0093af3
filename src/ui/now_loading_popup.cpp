#include "ui/now_loading_popup.h"

#include <memory>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/widgets/canvas.h"
#include "ui/popup_layout.h"
#include "ui/popup_utility.h"

namespace velmora {

void NowLoadingPopup::Describe(engine::Fields& f) {
  PopupBase::Describe(f);
  f("image", &NowLoadingPopup::image);
}

void NowLoadingPopup::OnDestroy() {
  // A cover removed mid-load no longer hides the world: pictures are made when first drawn again.
  engine::Rasterising::Spread(false);
  PopupBase::OnDestroy();
}

namespace {

// What PrepareCover works from, laid out once for the cover's template on a canvas of a given size.
struct CoverPreparation {
  std::shared_ptr<const engine::Template> cover;  // keeps the prototypes the layout points at alive
  engine::Rect canvas;
  float canvasScale = 0;
  PopupLayout layout;
};

}  // namespace

void NowLoadingPopup::PrepareCover() {
  // A frame nobody sees (a headless run) gets nothing ready for the next one.
  if (!engine::Rasterising::Drawing()) return;
  auto cover = engine::Resources::TryLoad<engine::Template>(PopupUtility::ResourcePath() + "NowLoadingPopup");
  if (!cover) return;
  const engine::Canvas* layer = nullptr;
  try {
    layer = &PopupUtility::CreatePopupRoot(PopupType::DontDestroy);
  } catch (const NullReferenceException&) {
    return;  // no layer root to lay the cover out in; opening it reports that
  }
  if (layer->Object().GetInChildren<NowLoadingPopup>()) return;  // up already
  const engine::UiFrame canvas = layer->Frame();
  const float canvasScale = layer->ScaleFactor();
  CoverPreparation& ahead = engine::Statics<CoverPreparation>();
  const engine::Rect& was = ahead.canvas;
  if (ahead.cover != cover || was.x != canvas.rect.x || was.y != canvas.rect.y ||
      was.width != canvas.rect.width || was.height != canvas.rect.height ||
      ahead.canvasScale != canvasScale) {
    ahead = {};
    ahead.cover = cover;
    ahead.canvas = canvas.rect;
    ahead.canvasScale = canvasScale;
    // The cover only fades in: its pictures are drawn at one size each.
    LayOutPopup(*cover, canvas, nullptr, 0, ahead.layout);
    for (const auto& [sprite, size] : ahead.layout.pictures) sprite->Prepare(size.x, size.y);
    return;  // the label follows next frame: this one has read the template
  }
  // The full-screen picture and the icon go to workers; the label is rendered on this thread (the text
  // library is not shared with workers), once.
  for (const auto& [sprite, size] : ahead.layout.pictures) sprite->Prepare(size.x, size.y);
  for (const auto& [text, frame] : ahead.layout.labels)
    if (text->Prepare(frame, canvasScale)) break;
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
