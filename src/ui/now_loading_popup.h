// NowLoadingPopup: the full-screen cover that scenes change behind. It lives in the DontDestroy popup layer,
// so the cover and the load task it runs outlive the scene they replace; once the new scene is in, it closes
// and destroys itself. Created with PopupUtility::MakePopup<NowLoadingPopup>() from Popup/NowLoadingPopup.
//
//   popup->LoadScene(SceneEnum::GameScene);               // opens, then loads, then closes
//   popup->LoadSceneAlreadyOpened(SceneEnum::GameScene);  // the caller has waited for OnOpen already
#pragma once

#include <string>

#include "engine/assets/fields.h"
#include "engine/core/task.h"
#include "engine/widgets/image.h"
#include "ui/popup_base.h"
#include "ui/scene_enum.h"

namespace velmora {

class NowLoadingPopup : public PopupBase {
 public:
  /// The cover picture whose opacity ImageAlpha sets.
  engine::Ref<engine::Image> image;

  velmora::PopupType PopupType() const override { return PopupType::DontDestroy; }
  bool AutoDestroy() const override { return true; }
  void Initialize() override;
  void OnCreate() override;
  void OnDestroy() override;
  /// Whether a loading cover is up, opening or fading away: what lies under it is not the player's yet.
  static bool IsCovering();

  /// Sets the alpha of the cover image's colour, keeping its red, green and blue.
  void ImageAlpha(float alpha);

  /// Opens the cover, loads `scene` once it is open, and closes when the load is done.
  void LoadScene(SceneEnum scene);
  /// Loads `scene` behind the open cover and closes when the load is done.
  void LoadSceneAlreadyOpened(SceneEnum scene);

  /// Gets the cover's pictures (the full-screen one, the icon) rasterising on workers and its label rendered
  /// for the current screen, so that the frame that opens the cover does neither. For a scene that may open
  /// the cover soon, in frames that draw; cheap to call every frame.
  static void PrepareCover();

  static void Describe(engine::Fields& f);

 private:
  void LoadScene(const std::string& name);
  bool _counted = false;  // in the count of covers
  void LoadSceneAlreadyOpened(const std::string& name);
  engine::Task OpenThenLoad(std::string name);
  engine::Task LoadThenClose(std::string name);
};

}  // namespace velmora
