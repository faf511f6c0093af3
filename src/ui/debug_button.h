// DebugButton: the round button that opens the debug popup. It sits on a DebugObject, so it exists only in
// development builds.
#pragma once

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/widgets/button.h"

namespace velmora {

class DebugButton : public engine::Component {
 public:
  /// Creates the debug popup and opens it.
  void OpenPopup();

  void OnStart() override;
  static void Describe(engine::Fields& f);

 private:
  /// The button whose clicks open the popup; the one on this object when not set.
  engine::Ref<engine::Button> _button;
};

}  // namespace velmora
