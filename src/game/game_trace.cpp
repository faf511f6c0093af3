#include "game/game_trace.h"

#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/core/world.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/selectable.h"
#include "game/game_state_trace.h"
#include "ui/popup_base.h"

namespace velmora {

namespace {

std::string TypeName(const engine::World& world, const engine::Component& c) {
  const engine::ComponentType* type = world.Registry().TypeOf(c);
  return type ? type->name : std::string("?");
}

/// Screen pixels from the bottom-left, as the UI measures, to window pixels from the top-left, as a replay
/// gives them; rounded to tenths so the trace stays readable.
nlohmann::ordered_json WindowRect(engine::World& world, const engine::Rect& screen) {
  const engine::ScreenState& s = world.Screen();
  float k = s.dpiScale > 0 ? s.dpiScale : 1;
  auto tenths = [](float v) { return std::round(static_cast<double>(v) * 10) / 10; };
  float top = static_cast<float>(s.height) - (screen.y + screen.height);
  return {tenths(screen.x / k), tenths(top / k), tenths(screen.width / k), tenths(screen.height / k)};
}

}  // namespace

void AddGameTrace(nlohmann::ordered_json& line) {
  engine::World& world = engine::World::Current();
  AddGameState(line);

  nlohmann::ordered_json popups = nlohmann::ordered_json::array();
  for (const PopupBase* popup : world.FindAll<PopupBase>()) popups.push_back(TypeName(world, *popup));
  line["popups"] = std::move(popups);

  nlohmann::ordered_json ui = nlohmann::ordered_json::array();
  for (const engine::Selectable* control : world.FindAll<engine::Selectable>()) {
    const auto* rect = control->Object().Get<engine::RectTransform>();
    if (!rect) continue;
    nlohmann::ordered_json entry;
    entry["name"] = control->Object().Name();
    entry["type"] = TypeName(world, *control);
    entry["rect"] = WindowRect(world, rect->ScreenRect());
    entry["interactable"] = control->interactable;
    ui.push_back(std::move(entry));
  }
  line["ui"] = std::move(ui);
}

}  // namespace velmora
