// Animator: plays an AnimatorController on its object. It owns the parameter values (triggers, booleans) and
// the current state; the controller and its clips are shared assets. All animators advance in one pass of the
// frame (AnimationSystem, after the NextFrame tasks): transitions are taken first, then the state's clip is
// sampled and its events call operations on this object's components.
//
// A track writes its target only when its sampled value changes, so once a clip has played out the pose stays
// as the clip left it and other code may move the object again. Transitions are immediate (no blending).
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

namespace engine {

class Animator : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1;  // multiplies every state's speed; 0 pauses
  /// Advances by the unscaled frame time, so it keeps playing while the game's time scale is 0 (menus over
  /// a paused game).
  bool unscaledTime = false;

  static void Describe(Fields& f);

  /// Sets a trigger; it stays set until a transition consumes it (or ResetTrigger).
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  /// Whether the trigger is set and waiting for a transition.
  bool IsTriggerSet(std::string_view name) const;

  /// The current state's name (there is one layer); empty without a controller.
  const std::string& CurrentStateName() const;
  /// The current state's index in the controller's States(), or -1 (no controller, not yet bound to it).
  /// Callers that test for one state find its index once (AnimatorController::FindState) and compare this.
  int CurrentState() const { return _bound && _bound == controller ? _state : -1; }
  /// Seconds played in the current state, scaled by the speeds; unwrapped for looping states.
  float StateTime() const { return _stateTime; }
  /// Enters `state` now, from its start, whatever the transitions say. False (with a log line) if there is
  /// none.
  bool Play(std::string_view state);

  /// Advances by `deltaTime` seconds: one transition at most, then the clip and its events. Called by the
  /// frame's animation pass; tests may call it directly.
  void Advance(float deltaTime);

  void OnCreate() override;

 private:
  struct Binding {
    const AnimationClip::Track* track = nullptr;
    Ref<SceneObject> object;
    Ref<Component> target;  // the IColorTarget or ISpriteTarget the track drives
    AnimationClip::Value written{};
    bool hasWritten = false;
  };

  /// Binds to `controller` if it changed: parameters to their defaults, the default state entered.
  void EnsureBound();
  void Enter(int state);
  bool ConditionsHold(const AnimatorController::Transition& t) const;
  const AnimatorController::Transition* FindTransition() const;
  void Apply(float clipTime);
  void Write(Binding& b, const AnimationClip::Value& v);
  void FireEvents(float from, float to, bool fromStart);
  int Parameter(std::string_view name, AnimatorController::ParameterType type);
  void Warn(const std::string& key, const std::string& message);

  std::shared_ptr<const AnimatorController> _bound;  // the controller the state below belongs to
  std::vector<bool> _values;                         // one per controller parameter
  int _state = -1;
  float _stateTime = 0;
  bool _fresh = true;     // the state was just entered: its events at time 0 are still due
  unsigned _entries = 0;  // counts state entries, so an event handler's Play() stops the old clip's events
  std::vector<Binding> _bindings;
  std::set<std::string> _warned;  // authoring problems already logged for this animator
};

}  // namespace engine
