// Popup classes that exist only for the popup tests, their registry and their templates. Each class is one
// layer/auto-destroy combination; the templates are built like the game's popups (a full-width panel under a
// CanvasGroup root faded by Anim/PopupOpenClose) and are added in memory, so nothing under assets/ is needed.
#pragma once

#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/resources.h"
#include "game/game_registry.h"
#include "ui/popup_base.h"

namespace popup_test {

template <velmora::PopupType Layer, bool Destroys>
class TestPopup : public velmora::PopupBase {
 public:
  int initializeCalls = 0;

  velmora::PopupType PopupType() const override { return Layer; }
  bool AutoDestroy() const override { return Destroys; }
  void Initialize() override {
    ++initializeCalls;
    IsInitialized(true);
  }

  static void Describe(engine::Fields& f) { PopupBase::Describe(f); }
};

using NormalTestPopup = TestPopup<velmora::PopupType::Normal, true>;
using KeptTestPopup = TestPopup<velmora::PopupType::Normal, false>;
using TutorialTestPopup = TestPopup<velmora::PopupType::Tutorial, true>;
using KeptAcrossScenesTestPopup = TestPopup<velmora::PopupType::DontDestroy, true>;
using UnstoredTestPopup = TestPopup<velmora::PopupType::Error, true>;  // no template is ever stored

inline const engine::ComponentRegistry& Registry() {
  static const engine::ComponentRegistry registry = [] {
    engine::ComponentRegistry r;
    velmora::RegisterGameComponents(r);
    r.Add<NormalTestPopup>("NormalTestPopup");
    r.Add<KeptTestPopup>("KeptTestPopup");
    r.Add<TutorialTestPopup>("TutorialTestPopup");
    r.Add<KeptAcrossScenesTestPopup>("KeptAcrossScenesTestPopup");
    r.Add<UnstoredTestPopup>("UnstoredTestPopup");
    return r;
  }();
  return registry;
}

/// A popup template named `name`: a white 400 × 300 panel centred on the screen. The picture comes before the
/// group on purpose: the clips' alpha track must still fade the group, not the picture.
/// Without `wired` the popup's animator field is left empty, as a template that forgot it would.
inline std::string PopupTemplate(const std::string& name, bool wired = true) {
  return R"({
  "name": ")" +
         name + R"(",
  "components": [
    { "type": "RectTransform", "sizeDelta": [400, 300] },
    { "type": "Image", "color": [1, 1, 1, 1] },
    { "type": "CanvasGroup", "alpha": 0 },
    { "type": "Animator", "controller": "Anim/PopupOpenClose" },
    { "type": ")" +
         name + (wired ? R"(", "animator": "@#Animator" })" : R"(" })") + R"(
  ]
})";
}

/// Stores the templates of every test popup class except UnstoredTestPopup in the current World.
inline void AddPopupTemplates() {
  for (const char* name :
       {"NormalTestPopup", "KeptTestPopup", "TutorialTestPopup", "KeptAcrossScenesTestPopup"})
    engine::Resources::AddText(std::string("Popup/") + name + ".json", PopupTemplate(name));
}

}  // namespace popup_test
