/*
 * Builds a controller from JSON text and finds its parameters and states by name. LoadAsset reads
 * the file, Parse makes JSON of it, and ControllerBuilder fills the controller's vectors in a
 * fixed order: parameters, states, then transitions, which refer to both. Names in transitions
 * become indices at load, so the Animator can test them without lookups. Errors travel as
 * exceptions, AnimDataError with a JSON pointer or Relayed with a finished message, and Parse
 * turns either into a null result and an error text.
 */
#include "engine/anim/animator_controller.h"

#include "engine/anim/anim_json.h"
#include "engine/assets/resources.h"

namespace engine {

namespace {

using namespace anim_json;

// Usable only as the source of a transition. ReadState refuses it as a state name, so the two
// cannot be confused.
constexpr const char* kAnyState = "any";

// Writes straight into the controller's vectors, so _controller's lookups see each entry as soon
// as it is added; the duplicate checks rely on that. It holds only references, so the controller
// and the file name must outlive it.
class ControllerBuilder {
 public:
  ControllerBuilder(AnimatorController& c, std::vector<AnimatorController::Parameter>& parameters,
                    std::vector<AnimatorController::State>& states,
                    std::vector<AnimatorController::Transition>& any, const std::string& fileName)
      : _controller(c), _parameters(parameters), _states(states), _any(any), _fileName(fileName) {}

  // Returns the default state's index, which is 0, the first state, when the file names none.
  int Build(const Json& root) {
    Object(root, "");
    ReadParameters(root);
    const Json* states = Member(root, "states");
    // Missing and empty are refused alike, because the Animator indexes the default state without
    // a check.
    if (!states || !states->is_array() || states->empty()) Fail("", "a controller needs \"states\": [...]");
    for (size_t i = 0; i < states->size(); ++i) ReadState((*states)[i], "/states/" + std::to_string(i));
    int defaultState = 0;
    // Resolved once all states are read, so it may name any of them. "any" is refused, as no state
    // can have that name.
    if (const Json* d = Member(root, "defaultState")) defaultState = StateIndex(*d, "/defaultState", false);
    if (const Json* transitions = Member(root, "transitions")) {
      Array(*transitions, "/transitions");
      for (size_t i = 0; i < transitions->size(); ++i)
        ReadTransition((*transitions)[i], "/transitions/" + std::to_string(i));
    }
    return defaultState;
  }

 private:
  void AddParameter(const std::string& name, AnimatorController::ParameterType type, bool value,
                    const std::string& at) {
    // Triggers and bools share one list, so a trigger and a bool cannot have the same name either.
    if (_controller.FindParameter(name) >= 0) Fail(at, "the parameter \"" + name + "\" is declared twice");
    // The position in this list is the index that conditions store and that the Animator uses for
    // its values, so the order must stay as read.
    _parameters.push_back({name, type, value});
  }

  void ReadParameters(const Json& root) {
    if (const Json* triggers = Member(root, "triggers")) {
      Array(*triggers, "/triggers");
      for (size_t i = 0; i < triggers->size(); ++i) {
        std::string at = "/triggers/" + std::to_string(i);
        // A trigger has no authored default; it starts unset.
        AddParameter(Text((*triggers)[i], at), AnimatorController::ParameterType::Trigger, false, at);
      }
    }
    if (const Json* bools = Member(root, "bools")) {
      Object(*bools, "/bools");
      // Here the key is the parameter's name and the value its default, as in { "open": false }.
      for (auto it = bools->begin(); it != bools->end(); ++it) {
        std::string at = "/bools/" + it.key();
        AddParameter(it.key(), AnimatorController::ParameterType::Bool, Bool(it.value(), at), at);
      }
    }
  }

  void ReadState(const Json& j, const std::string& at) {
    Object(j, at);
    AnimatorController::State state;
    const Json* name = Member(j, "name");
    if (!name) Fail(at, "a state needs a \"name\"");
    state.name = Text(*name, at + "/name");
    if (state.name == kAnyState)
      Fail(at + "/name", "\"any\" names every state in transitions; rename the state");
    // The new state is added only at the end, so this can find only earlier ones.
    if (_controller.FindState(state.name) >= 0)
      Fail(at + "/name", "the state \"" + state.name + "\" exists twice");
    // The clip is optional; in a state without one the Animator only lets the time run.
    if (const Json* clip = Member(j, "clip")) state.clip = ReadClip(*clip, at + "/clip");
    state.speed = NumberOr(j, "speed", 1, at);
    state.loop = BoolOr(j, "loop", false, at);
    _states.push_back(std::move(state));
  }

  // Accepts a clip written inline as an object, or the path of a clip asset as text. It returns a
  // clip or throws, never null.
  std::shared_ptr<const AnimationClip> ReadClip(const Json& j, const std::string& at) {
    std::string error;
    if (j.is_object()) {
      auto clip = AnimationClip::FromJson(j, _fileName, at, error);
      // FromJson was given the file name and the pointer and has put them in its message; Fail
      // would lead to the file name being added again.
      if (!clip) throw Relayed{error};
      return clip;
    }
    const std::string& path = Text(j, at);
    if (!Resources::IsSafePath(path)) Fail(at, "refused clip path \"" + path + "\"");
    // Tested before loading, so a missing file gets a message naming the file looked for, distinct
    // from a file that is there but cannot be read as a clip.
    if (!Resources::Exists(path, ".clip.json"))
      Fail(at, "no clip \"" + path + "\" (looked for " + Resources::FileName(path, ".clip.json") + ")");
    // TryLoad stays quiet and hands over the reason for the one message this load reports.
    if (auto clip = Resources::TryLoad<AnimationClip>(path, error)) return clip;
    // The reason comes from loading the clip, so the place in this controller that refers to it is
    // added in front.
    throw Relayed{_fileName + ": " + at + ": " + (error.empty() ? "no clip \"" + path + "\"" : error)};
  }

  // Returns -1 only for "any", and only where the caller allows it; an unknown name throws.
  int StateIndex(const Json& j, const std::string& at, bool allowAny) {
    const std::string& name = Text(j, at);
    if (allowAny && name == kAnyState) return -1;
    int index = _controller.FindState(name);
    if (index < 0) Fail(at, "no state \"" + name + "\"");
    return index;
  }

  void ReadTransition(const Json& j, const std::string& at) {
    Object(j, at);
    const Json* from = Member(j, "from");
    const Json* to = Member(j, "to");
    if (!from || !to) Fail(at, "a transition needs \"from\" and \"to\"");
    AnimatorController::Transition t;
    // A transition may start from "any" but must end in a real state.
    int fromIndex = StateIndex(*from, at + "/from", true);
    t.to = StateIndex(*to, at + "/to", false);
    if (const Json* conditions = Member(j, "conditions")) {
      Array(*conditions, at + "/conditions");
      for (size_t i = 0; i < conditions->size(); ++i)
        t.conditions.push_back(ReadCondition((*conditions)[i], at + "/conditions/" + std::to_string(i)));
    }
    if (const Json* exitTime = Member(j, "exitTime")) {
      // true means the clip's end (1), false means no exit time (-1), and a number is a fraction
      // of the clip's length.
      t.exitTime = exitTime->is_boolean() ? (exitTime->get<bool>() ? 1.0f : -1.0f)
                                          : Number(*exitTime, at + "/exitTime");
    }
    // An exitTime of false or below 0 counts as none here, so it cannot stand in for conditions.
    if (t.conditions.empty() && t.exitTime < 0)
      Fail(at, "a transition needs \"conditions\" or an \"exitTime\", or it would be taken every frame");
    t.toSelf = BoolOr(j, "toSelf", true, at);
    // -1 is "any": these go to the list that the Animator checks before the current state's own
    // transitions.
    if (fromIndex < 0)
      _any.push_back(std::move(t));
    else
      _states[static_cast<size_t>(fromIndex)].transitions.push_back(std::move(t));
  }

  AnimatorController::Condition ReadCondition(const Json& j, const std::string& at) {
    Object(j, at);
    AnimatorController::Condition c;
    const Json* trigger = Member(j, "trigger");
    const Json* flag = Member(j, "bool");
    // The two sides are equal when both keys or neither is present, so exactly one must be given.
    if (!trigger == !flag) Fail(at, "expected { \"trigger\": name } or { \"bool\": name, \"is\": true }");
    const std::string& name = Text(trigger ? *trigger : *flag, at + (trigger ? "/trigger" : "/bool"));
    c.parameter = _controller.FindParameter(name);
    auto expected =
        trigger ? AnimatorController::ParameterType::Trigger : AnimatorController::ParameterType::Bool;
    // The lookup goes by name alone, so the type is compared too: { "trigger": "open" } is refused
    // when "open" is a bool.
    if (c.parameter < 0 || _parameters[static_cast<size_t>(c.parameter)].type != expected)
      Fail(at, std::string("no ") + (trigger ? "trigger" : "bool") + " parameter \"" + name + "\"");
    // A trigger condition always waits for the set state; "is" is read for bools only.
    c.value = trigger ? true : BoolOr(j, "is", true, at);
    return c;
  }

 public:
  // Public because Parse, outside this class, catches it.
  struct Relayed {
    std::string message;  // a complete message from a nested clip
  };

 private:
  AnimatorController& _controller;
  std::vector<AnimatorController::Parameter>& _parameters;
  std::vector<AnimatorController::State>& _states;
  std::vector<AnimatorController::Transition>& _any;
  const std::string& _fileName;
};

}  // namespace

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < _parameters.size(); ++i)
    if (_parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// Returns -1 for an unknown name. The search walks the list, so code that asks every frame does
// better to keep the index.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < _states.size(); ++i)
    if (_states[i].name == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadAsset(const std::string& path,
                                                                  std::string& error) {
  std::string text;
  if (!Resources::ReadText(path, ".controller.json", text, error)) return nullptr;
  auto controller = Parse(text, Resources::FileName(path, ".controller.json"), error);
  // Replaces the file name that Parse stored with the resource path.
  if (controller) controller->_path = path;
  return controller;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(const std::string& text,
                                                              const std::string& fileName,
                                                              std::string& error) {
  Json root;
  if (!ParseJsonFile(text, fileName, root, error)) return nullptr;
  auto controller = std::make_shared<AnimatorController>();
  // Gives a controller parsed directly from text a name for the Animator's warnings.
  controller->_path = fileName;
  ControllerBuilder builder(*controller, controller->_parameters, controller->_states, controller->_anyState,
                            fileName);
  try {
    controller->_defaultState = builder.Build(root);
  } catch (const AnimDataError& e) {
    // An empty pointer means the fault concerns the root, so no place is printed.
    error = fileName + ": " + (e.pointer.empty() ? "" : e.pointer + ": ") + e.message;
    return nullptr;
  } catch (const ControllerBuilder::Relayed& e) {
    // Already names the file and the place, so nothing is added.
    error = e.message;
    return nullptr;
  }
  return controller;
}

}  // namespace engine
