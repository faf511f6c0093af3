/*
 * Finds the parts a stage must carry, both in a template's node list and among the live objects of
 * a placed instance. HasFinish and FindFinish look for the same two names in the same two places,
 * on the root or under "Finish", so a change to where they may sit has to be made in both.
 * RabbitOf goes the other way, from a part up to its stage's rabbit.
 */
#include "game/stage_data.h"

#include "engine/assets/template.h"
#include "engine/core/scene_object.h"
#include "game/game_scene_manager.h"
#include "game/rabbit.h"

namespace velmora {

namespace {
engine::SceneObject* FindMark(engine::SceneObject& root, const std::string& name) {
  // The "Finish" group is tried first, so its mark wins when the root holds one of the same name.
  if (engine::SceneObject* mark = root.Find("Finish/" + name)) return mark;
  return root.Find(name);
}
}  // namespace

bool StageData::FindFinish() {
  // Both lookups run before the test, so a failed call still overwrites both fields, the missing
  // one with null.
  finishTape = FindMark(Object(), kFinishTape);
  goal = FindMark(Object(), kGoal);
  return finishTape && goal;
}

bool StageData::HasFinish(const engine::Template& stage, std::string& missing) {
  const auto& nodes = stage.Nodes();
  auto has = [&nodes](const std::string& name) {
    for (const engine::Template::Node& node : nodes) {
      // The root has no parent index and is skipped, which also keeps the lookup below within the
      // list.
      if (node.name != name || node.parent < 0) continue;
      const engine::Template::Node& parent = nodes[static_cast<size_t>(node.parent)];
      // Node 0 is the root. "Goal" under "Finish" passes only if that "Finish" is itself a child
      // of the root.
      if (node.parent == 0 || (parent.name == "Finish" && parent.parent == 0)) return true;
    }
    return false;
  };
  for (const char* name : {kFinishTape, kGoal})
    if (!has(name)) {
      missing = std::string("the stage has no \"") + name + "\" object (on its root or under \"Finish\")";
      return false;
    }
  return true;
}

void StageData::Describe(engine::Fields& f) {
  f("id", &StageData::id);
  f("par", &StageData::par);
  f("itemRoot", &StageData::itemRoot);
  f("rabbit", &StageData::rabbit);
  f("windowSize", &StageData::windowSize);
  f("windowPosition", &StageData::windowPosition);
  f("cameraWidth", &StageData::cameraWidth);
  f("limitLeft", &StageData::limitLeft);
  f("limitRight", &StageData::limitRight);
  f("limitUp", &StageData::limitUp);
  f("limitDown", &StageData::limitDown);
}

Rabbit* StageData::RabbitOf(const engine::SceneObject& part) {
  // A stage whose rabbit reference is empty falls through to the manager as well.
  if (const StageData* stage = part.GetInParent<StageData>(); stage && stage->rabbit)
    return stage->rabbit.Get();
  const GameSceneManager* manager = GameSceneManager::Instance();
  // Null when there is no manager, so callers must test the result.
  return manager ? manager->rabbit() : nullptr;
}

}  // namespace velmora
