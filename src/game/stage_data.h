// StageData: sits on the root object of each stage template and of each stage instance cloned from it. It
// names the stage's number, its collectibles, its rabbit, and how the camera sees the stage.
#pragma once

#include <string>

#include "engine/assets/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Template;
}

namespace velmora {

class Rabbit;

class StageData : public engine::Component {
 public:
  int id = 0;
  /// Launches a good player needs to clear the stage (the stored route's count); shown beside the result.
  int par = 0;
  engine::Ref<engine::SceneObject> itemRoot;
  engine::Ref<Rabbit> rabbit;
  engine::Vec2 windowSize{4, 4};
  engine::Vec2 windowPosition;
  float cameraWidth = 10;
  float limitLeft = -10;
  float limitRight = 10;
  float limitUp = 10;
  float limitDown = -5;
  /// The trigger that starts the walk home and the burrow that ends it: children named "FinishLineTape" and
  /// "Goal", under "Finish" or on the root. Found once by FindFinish when the stage is placed.
  engine::Ref<engine::SceneObject> finishTape;
  engine::Ref<engine::SceneObject> goal;

  static constexpr const char* kFinishTape = "FinishLineTape";
  static constexpr const char* kGoal = "Goal";
  /// Finds the finish tape and the goal in this instance; false if either is missing.
  bool FindFinish();
  /// Whether a stage template holds both, where FindFinish looks; otherwise false with what is missing.
  static bool HasFinish(const engine::Template& stage, std::string& missing);

  /// The rabbit of the stage instance `part` belongs to (a hint's demonstration plays on an instance of its
  /// own); outside any stage, the game's current rabbit.
  static Rabbit* RabbitOf(const engine::SceneObject& part);

  static void Describe(engine::Fields& f);
};

}  // namespace velmora
