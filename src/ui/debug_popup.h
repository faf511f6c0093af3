// DebugPopup: a development tool over the game scene. It edits the saved stage number (restarting the game at
// it) and apple total, and moves the rabbit. Numbers read and print in NumberText's fixed format; text that
// does not read as a number is ignored. Opened by the DebugButton; it destroys itself after closing.
#pragma once

#include "engine/assets/fields.h"
#include "engine/widgets/button.h"
#include "engine/widgets/toggle.h"
#include "ui/input_setting.h"
#include "ui/popup_base.h"

namespace velmora {

class DebugPopup : public PopupBase {
 public:
  velmora::PopupType PopupType() const override { return PopupType::Normal; }
  bool AutoDestroy() const override { return true; }
  void Initialize() override;

  static void Describe(engine::Fields& f);

 private:
  void SubmitStage(const std::string& text);
  void SubmitApples(const std::string& text);
  /// Moves the rabbit to the x submitted and the y the y row holds, keeping its z.
  void SubmitRabbit(const std::string& xText);

  engine::Ref<engine::Button> closeButton;
  engine::Ref<InputSetting> stageNum;
  engine::Ref<InputSetting> appleNum;
  engine::Ref<InputSetting> rabbitX;
  engine::Ref<InputSetting> rabbitY;
  /// Shown for the tester's notes; nothing reads it yet.
  engine::Ref<engine::Toggle> infinityLife;
};

}  // namespace velmora
