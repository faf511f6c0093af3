// MenuPopup: the base of the game's menu popups (pause, settings, stage select, ending). They live in the
// Normal layer and destroy themselves after closing; their buttons act through the "buttonclick" throttle
// group and stop acting once the popup has begun to close, so a burst of taps runs one action. Their
// templates run the animator on unscaled time ("unscaledTime": true) so they open and close over a paused
// game.
#pragma once

#include <functional>
#include <vector>

#include "engine/widgets/button.h"
#include "ui/popup_base.h"

namespace velmora {

class MenuPopup : public PopupBase {
 public:
  velmora::PopupType PopupType() const override { return PopupType::Normal; }
  bool AutoDestroy() const override { return true; }

  /// Closes the popup (once) and runs `then`, if any, when its close animation has finished.
  void CloseThen(std::function<void()> then);
  bool IsClosing() const { return _closing; }

  /// The last popup of the Normal layer that is not closing: the one the player is looking at.
  static PopupBase* Topmost();

  /// While another menu is open over this one (the settings over the pause menu), this one's panel is hidden
  /// and only its dimming stays, so no part of it shows around the smaller menu on top.
  void OnLateFrame() override;

 protected:
  /// Adds `action` to `button`'s clicks, throttled and ignored once the popup closes. An absent button is
  /// left alone.
  void OnPress(const engine::Ref<engine::Button>& button, std::function<void()> action);

 private:
  bool _closing = false;
  bool _covered = false;
  std::vector<engine::Ref<engine::SceneObject>> _hidden;  // the children hidden while covered
};

}  // namespace velmora
