// AnimatorController: the state machine an Animator plays, an immutable asset shared by every Animator that
// uses it ("Anim/PopupOpenClose" → assets/Anim/PopupOpenClose.controller.json). Each Animator keeps its own
// parameter values and current state; the controller only describes them.
//
//   { "triggers": ["open", "close"],
//     "bools": { "Left": false },
//     "defaultState": "hidden",
//     "states": [ { "name": "hidden", "clip": "Anim/PopupHidden" },
//                 { "name": "opening", "clip": "Anim/PopupOpen", "speed": 1, "loop": false },
//                 { "name": "walk", "clip": { "length": 0.4, "tracks": [...] }, "loop": true } ],
//     "transitions": [
//       { "from": "hidden", "to": "opening", "conditions": [ { "trigger": "open" } ] },
//       { "from": "opening", "to": "open", "exitTime": 1 },
//       { "from": "any", "to": "walk", "conditions": [ { "trigger": "Walk" }, { "bool": "Left", "is": true }
//       ] } ] }
//
// A transition is taken when all its conditions hold and, with "exitTime" (in clip lengths: 1 = once the clip
// has played to its end), once the state has played that long; it consumes its triggers. Transitions from
// "any" state are tried first, then the current state's, each list in authored order; the first that holds
// wins. An any-state transition may re-enter its own target (restarting it) unless "toSelf" is false.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

class AnimatorController {
 public:
  enum class ParameterType { Trigger, Bool };
  struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Trigger;
    bool defaultValue = false;
  };
  struct Condition {
    int parameter = 0;  // index into Parameters()
    bool value = true;  // triggers: always true
  };
  struct Transition {
    int to = 0;
    std::vector<Condition> conditions;
    float exitTime = -1;  // clip lengths played before the transition may be taken; negative: no exit time
    bool toSelf = true;   // any-state transitions only
  };
  struct State {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be null: a state that animates nothing
    float speed = 1;
    bool loop = false;
    std::vector<Transition> transitions;  // outgoing, in authored order
  };

  static std::shared_ptr<AnimatorController> LoadAsset(const std::string& path, std::string& error);
  /// Builds a controller from JSON text; `fileName` prefixes error messages.
  static std::shared_ptr<AnimatorController> Parse(const std::string& text, const std::string& fileName,
                                                   std::string& error);

  const std::string& Path() const { return _path; }
  const std::vector<Parameter>& Parameters() const { return _parameters; }
  const std::vector<State>& States() const { return _states; }
  const std::vector<Transition>& AnyStateTransitions() const { return _anyState; }
  int DefaultState() const { return _defaultState; }
  /// Index of the parameter or state named `name`, or -1.
  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;

 private:
  std::string _path;
  std::vector<Parameter> _parameters;
  std::vector<State> _states;
  std::vector<Transition> _anyState;
  int _defaultState = 0;
};

}  // namespace engine
