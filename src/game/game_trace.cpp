/*
 * Adds one frame's observable game state to a JSON trace line. AddGameTrace first lets
 * AddGameState write the attempt, rabbit and camera, then appends the popups and the selectable
 * controls found in the current world. The state is read afresh from the live objects on each call
 * and nothing is cached here. Keys for things that are absent at that moment are left out, while
 * the popup and control lists are written even when empty.
 */
#include "game/game_trace.h"

#include <cmath>

#include "camera/follow_camera.h"
#include "camera/stage_preview.h"
#include "display/hint_demo_popup.h"
#include "engine/assets/component_registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/selectable.h"
#include "game/game_scene_manager.h"
#include "game/rabbit.h"
#include "game/stage_data.h"
#include "ui/popup_base.h"

namespace velmora {

namespace {

// Falls back to "?" for a component whose type the registry does not give, so the entry still
// appears in its list.
std::string TypeName(const engine::World& world, const engine::Component& c) {
  const engine::ComponentType* type = world.Registry().TypeOf(c);
  return type ? type->name : std::string("?");
}

/// View pixels from the bottom-left, as the UI measures, to window pixels from the top-left, as a replay
/// gives them; rounded to tenths so the trace stays readable.
nlohmann::ordered_json WindowRect(engine::World& world, const engine::Rect& screen) {
  // The y axis flips here: with a view 720 high at y 0, a rect at y 100 and 50 high has its top at
  // 720 - 150 = 570, which a dpiScale of 2 turns into 285. A scale of zero or less counts as 1,
  // which avoids dividing by zero.
  const engine::ScreenState& s = world.Screen();
  float k = s.dpiScale > 0 ? s.dpiScale : 1;
  // Rounds in double because the JSON number is stored as one; a float tenth would be widened and
  // print as a long run of digits.
  auto tenths = [](float v) { return std::round(static_cast<double>(v) * 10) / 10; };
  float left = s.view.x + screen.x;
  float top = s.view.y + static_cast<float>(s.height) - (screen.y + screen.height);
  return {tenths(left / k), tenths(top / k), tenths(screen.width / k), tenths(screen.height / k)};
}

nlohmann::ordered_json RabbitState(const Rabbit& rabbit) {
  engine::Vec3 p = rabbit.GetTransform().Position();
  // A rabbit without a rigidbody is reported as standing still.
  engine::Vec2 v = rabbit.rigidbody ? rabbit.rigidbody->Velocity() : engine::Vec2{};
  return {{"x", p.x}, {"y", p.y}, {"vx", v.x}, {"vy", v.y}, {"status", engine::EnumToString(rabbit.status)}};
}

// The game scene's own state; nothing outside the game scene.
void AddGameState(nlohmann::ordered_json& line) {
  GameSceneManager* manager = GameSceneManager::Instance();
  // Until a stage is placed there is nothing to describe, so even the status is left out.
  if (!manager || !manager->stageData()) return;
  line["status"] = engine::EnumToString(manager->status);
  line["life"] = manager->life();
  line["apple"] = manager->apple();
  line["stage"] = manager->stageData()->id;
  if (Rabbit* rabbit = manager->rabbit()) line["rabbit"] = RabbitState(*rabbit);
  if (engine::Camera* camera = manager->followCamera ? manager->followCamera->camera() : nullptr) {
    engine::Vec3 c = camera->GetTransform().Position();
    line["camera"] = {{"x", c.x}, {"y", c.y}, {"size", camera->OrthographicSize()}};
  }
  // Written only while the preview pans; a reader must take a missing key as false.
  if (StagePreview* preview = manager->stagePreview.Get(); preview && preview->IsPanning())
    line["preview"] = true;
  // The demonstration's rabbit, apart from the player's.
  if (const HintDemoPopup* demo = HintDemoPopup::Playing())
    if (const Rabbit* ghost = demo->DemoRabbit()) {
      nlohmann::ordered_json state = RabbitState(*ghost);
      state["launches"] = demo->Launches();
      state["tape"] = ghost->CrossedTape();
      line["hint"] = std::move(state);
    }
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
    // A control without a RectTransform has no place on screen to press, so it is not listed. One
    // that is not interactable still is, with its flag.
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
