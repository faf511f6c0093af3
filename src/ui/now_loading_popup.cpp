#include "ui/now_loading_popup.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace velmora {

void NowLoadingPopup::Describe(engine::Fields& f) {
  PopupBase::Describe(f);
  f("image", &NowLoadingPopup::image);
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
  auto load = GetWorld().LoadSceneAsync(name);
  while (!load->isDone()) co_await engine::NextFrame{};
  Close();
}

}  // namespace velmora
