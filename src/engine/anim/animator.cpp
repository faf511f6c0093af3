/*
 * Runs a controller's states on one object and writes the sampled clip values to transforms,
 * colours, sprites and active flags. Advance takes at most one transition, moves the state time
 * on, lets Apply write the bindings and then fires the events that came due. Play, Advance and the
 * parameter setters first call EnsureBound, which starts over when the controller was replaced;
 * the const getters cannot, so they compare _bound with controller. Event handlers may destroy
 * this animator, enter another state or swap the controller, so those are checked after each
 * handler before any member is used.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/assets/component_registry.h"
#include "engine/core/animation_targets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

using Property = AnimationClip::Property;
using ParameterType = AnimatorController::ParameterType;

// Returns the first match in component order, as a Component so that a Binding can hold it in a
// Ref; Write casts it back to the interface.
template <class Interface>
Component* FindTarget(const SceneObject& object) {
  for (const auto& c : object.Components())
    if (As<Interface>(c.get())) return c.get();
  return nullptr;
}

/// The colour target an "alpha" track fades: a group fader when the object has one, else its picture.
Component* FindFadeTarget(const SceneObject& object) {
  // All components are searched for a fader first, so it wins even when a picture comes before it.
  for (const auto& c : object.Components())
    if (auto* t = As<IColorTarget>(c.get()); t && t->FadesSubtree()) return c.get();
  return FindTarget<IColorTarget>(object);
}

// CurrentStateName returns a reference, so its empty answer needs a string that outlives the call.
const std::string kNoState;

}  // namespace

void Animator::Describe(Fields& f) {
  f("controller", &Animator::controller);
  f("speed", &Animator::speed);
  f("unscaledTime", &Animator::unscaledTime);
}

// There is no matching removal: the system drops entries whose animator is gone after each pass.
void Animator::OnCreate() { AnimationSystem::Add(*this); }

// --- Parameters --------------------------------------------------------------------------------------------

void Animator::Warn(const std::string& key, const std::string& message) {
  // insert tells whether the key is new, so a problem met every frame is logged once. Prefixes
  // such as "path:" and "color:" keep different problems with the same track path apart.
  if (_warned.insert(key).second) Log::Error("Animator on \"" + Object().Name() + "\": " + message);
}

// Returns an index into _values, or -1 after a warning if the controller, the name or the type
// does not fit. Binding comes first, so a trigger set right after a controller was assigned lands
// in the new values and is not wiped by a later bind.
int Animator::Parameter(std::string_view name, ParameterType type) {
  EnsureBound();
  const char* kind = type == ParameterType::Trigger ? "trigger" : "bool";
  if (!_bound) {
    Warn("", "no controller, so no " + std::string(kind) + " \"" + std::string(name) + "\"");
    return -1;
  }
  int i = _bound->FindParameter(name);
  if (i < 0 || _bound->Parameters()[static_cast<size_t>(i)].type != type) {
    Warn(std::string(name), _bound->Path() + " has no " + kind + " \"" + std::string(name) + "\"");
    return -1;
  }
  return i;
}

void Animator::SetTrigger(std::string_view name) {
  if (int i = Parameter(name, ParameterType::Trigger); i >= 0) _values[static_cast<size_t>(i)] = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (int i = Parameter(name, ParameterType::Trigger); i >= 0) _values[static_cast<size_t>(i)] = false;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Parameter(name, ParameterType::Bool); i >= 0) _values[static_cast<size_t>(i)] = value;
}

bool Animator::GetBool(std::string_view name) const {
  // Before the first bind the authored defaults answer.
  const AnimatorController* c = _bound == controller ? _bound.get() : controller.get();
  if (!c) return false;
  int i = c->FindParameter(name);
  if (i < 0 || c->Parameters()[static_cast<size_t>(i)].type != ParameterType::Bool) return false;
  // _values belongs to _bound and may differ in size, so an index found in another controller must
  // not be used on it.
  return c == _bound.get() ? _values[static_cast<size_t>(i)]
                           : c->Parameters()[static_cast<size_t>(i)].defaultValue;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  // Triggers start unset and setting one binds first, so a controller that is not bound yet has
  // none waiting.
  if (!_bound || _bound != controller) return false;
  int i = _bound->FindParameter(name);
  return i >= 0 && _bound->Parameters()[static_cast<size_t>(i)].type == ParameterType::Trigger &&
         _values[static_cast<size_t>(i)];
}

// --- States ------------------------------------------------------------------------------------------------

const std::string& Animator::CurrentStateName() const {
  if (_bound && _bound == controller && _state >= 0)
    return _bound->States()[static_cast<size_t>(_state)].name;
  // Not bound yet, so this names the state that binding will enter. The index is valid because the
  // builder refuses a controller without states.
  if (controller) return controller->States()[static_cast<size_t>(controller->DefaultState())].name;
  return kNoState;
}

void Animator::EnsureBound() {
  if (_bound == controller) return;
  _bound = controller;
  _values.clear();
  // Bindings hold raw pointers into the old controller's clips, which the assignment above may
  // have freed. Enter clears them too, but is not reached when the new controller is null.
  _bindings.clear();
  _state = -1;
  if (!_bound) return;
  for (const auto& p : _bound->Parameters()) _values.push_back(p.defaultValue);
  Enter(_bound->DefaultState());
}

// Restarts the state even when it is already the current one. Waiting triggers stay set, since no
// transition is taken.
bool Animator::Play(std::string_view state) {
  EnsureBound();
  int i = _bound ? _bound->FindState(state) : -1;
  if (i < 0) {
    Log::Error("Animator on \"" + Object().Name() + "\": no state \"" + std::string(state) + "\" to play");
    return false;
  }
  Enter(i);
  return true;
}

// Needs _bound and a valid index. Nothing is written to the objects here; the first pose comes
// with the next Apply, which after Play means the next Advance.
void Animator::Enter(int state) {
  _state = state;
  _stateTime = 0;
  _fresh = true;
  // A handler may re-enter the very same state, which comparing state indices would miss.
  ++_entries;
  // Cleared before the clip check, so a state without a clip writes nothing and the last pose
  // stays.
  _bindings.clear();
  const auto& clip = _bound->States()[static_cast<size_t>(state)].clip;
  if (!clip) return;
  // Bind once per entry, so playing a clip never looks objects up by name frame after frame.
  for (const AnimationClip::Track& track : clip->Tracks()) {
    Binding b;
    b.track = &track;
    SceneObject* object = track.path.empty() ? &Object() : Object().Find(track.path);
    // A missing child costs only its own track; the rest of the clip still plays.
    if (!object) {
      Warn("path:" + track.path,
           clip->Path() + " animates \"" + track.path + "\", which is not a child here");
      continue;
    }
    b.object = object;
    if (track.property == Property::Color || track.property == Property::Alpha) {
      b.target =
          track.property == Property::Alpha ? FindFadeTarget(*object) : FindTarget<IColorTarget>(*object);
      if (!b.target)
        Warn("color:" + track.path,
             clip->Path() + " fades \"" + object->Name() + "\", which has no colour target (IColorTarget)");
    } else if (track.property == Property::Sprite) {
      b.target = FindTarget<ISpriteTarget>(*object);
      if (!b.target)
        Warn("sprite:" + track.path, clip->Path() + " swaps the sprite of \"" + object->Name() +
                                         "\", which has no sprite target (ISpriteTarget)");
    }
    _bindings.push_back(std::move(b));
  }
}

bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
  for (const auto& c : t.conditions)
    if (_values[static_cast<size_t>(c.parameter)] != c.value) return false;
  // A negative exitTime means the transition does not wait for the clip.
  if (t.exitTime < 0) return true;
  const auto& clip = _bound->States()[static_cast<size_t>(_state)].clip;
  float length = clip ? clip->Length() : 0;
  // exitTime is a fraction of the clip: 0.5 on a 0.4 s clip holds from 0.2 s on. The state time is
  // not wrapped, so 2 waits for two passes of a loop. Without a clip, or with length 0, there is
  // nothing to wait for.
  return length <= 0 || _stateTime >= t.exitTime * length;
}

// The first transition that holds wins, so the authored order is the priority, with the any-state
// list ahead of the state's own. Turning toSelf off keeps an any-state transition from restarting
// its target every frame while its bools hold.
const AnimatorController::Transition* Animator::FindTransition() const {
  for (const auto& t : _bound->AnyStateTransitions())
    if ((t.toSelf || t.to != _state) && ConditionsHold(t)) return &t;
  for (const auto& t : _bound->States()[static_cast<size_t>(_state)].transitions)
    if (ConditionsHold(t)) return &t;
  return nullptr;
}

// --- Playing -----------------------------------------------------------------------------------------------

void Animator::Advance(float deltaTime) {
  EnsureBound();
  if (!_bound) return;
  if (const auto* t = FindTransition()) {
    // Only the transition taken uses up its triggers; others stay set until something consumes
    // them.
    for (const auto& c : t->conditions)
      if (_bound->Parameters()[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger)
        _values[static_cast<size_t>(c.parameter)] = false;
    Enter(t->to);
  }
  const auto& state = _bound->States()[static_cast<size_t>(_state)];
  // Read after Enter has zeroed the time, so a newly entered state gets this frame's whole step.
  float from = _stateTime;
  // A negative speed holds the clip still; time never runs backwards.
  _stateTime += std::max(0.0f, deltaTime * speed * state.speed);
  bool fromStart = _fresh;
  // Cleared before any handler runs, because a handler's Play sets it again for the new state's
  // first step.
  _fresh = false;
  if (!state.clip) return;

  float length = state.clip->Length();
  bool loops = state.loop && length > 0;
  // At state time 1.0 a 0.4 s clip is sampled at 0.2 when looping and at 0.4 when not. Length 0
  // counts as not looping, since fmod by 0 gives no number.
  float clipTime = loops ? std::fmod(_stateTime, length) : std::min(_stateTime, length);
  Ref<Animator> self(this);
  std::shared_ptr<const AnimatorController> keep = _bound;  // handlers may swap the controller
  Apply(clipTime);
  // self is tested first, because _bound cannot be read once the animator is gone.
  if (self && _bound == keep) FireEvents(from, _stateTime, fromStart);
}

void Animator::Apply(float clipTime) {
  for (Binding& b : _bindings) {
    if (!b.object) continue;
    AnimationClip::Value v = b.track->Sample(clipTime);
    // Compares with this binding's own last write, not with the object's present state. hasWritten
    // is needed because written starts as zeros, and a first alpha of 0 would otherwise be
    // skipped.
    if (b.hasWritten && v == b.written) continue;
    b.written = v;
    b.hasWritten = true;
    Write(b, v);
  }
}

// Partial tracks read the present value and replace only their own part, so "position.x" and
// "position.y" tracks can drive one object together, and z is kept.
void Animator::Write(Binding& b, const AnimationClip::Value& v) {
  SceneObject& object = *b.object;
  Transform& t = object.GetTransform();
  switch (b.track->property) {
    case Property::Position: {
      Vec3 p = t.LocalPosition();
      t.LocalPosition({v[0], v[1], p.z});
      break;
    }
    case Property::PositionX: {
      Vec3 p = t.LocalPosition();
      t.LocalPosition({v[0], p.y, p.z});
      break;
    }
    case Property::PositionY: {
      Vec3 p = t.LocalPosition();
      t.LocalPosition({p.x, v[0], p.z});
      break;
    }
    case Property::Rotation: {
      // Only the turn about z is animated; a mirroring half turn about y survives.
      Vec3 e = t.LocalEulerAngles();
      t.LocalRotation(Quat::Euler(e.x, e.y, v[0]));
      break;
    }
    case Property::Scale: {
      Vec3 s = t.LocalScale();
      t.LocalScale({v[0], v[1], s.z});
      break;
    }
    case Property::Color:
      if (auto* target = As<IColorTarget>(b.target.Get())) target->Color({v[0], v[1], v[2], v[3]});
      break;
    case Property::Alpha:
      if (auto* target = As<IColorTarget>(b.target.Get())) {
        // Read back on each write, so a tint set by other code survives the fade.
        Color c = target->Color();
        c.a = v[0];
        target->Color(c);
      }
      break;
    case Property::Sprite:
      if (auto* target = As<ISpriteTarget>(b.target.Get())) {
        // Sprite tracks always step, so the float still holds the exact index that ReadValue
        // stored.
        int i = static_cast<int>(v[0]);
        target->SpriteFrame(i >= 0 ? b.track->sprites[static_cast<size_t>(i)] : nullptr);
      }
      break;
    case Property::Active:
      object.SetActive(v[0] > 0.5f);
      break;
  }
}

// from and to are unwrapped state times. Needs a state with a clip, which Advance has checked.
void Animator::FireEvents(float from, float to, bool fromStart) {
  const auto& state = _bound->States()[static_cast<size_t>(_state)];
  const AnimationClip& clip = *state.clip;
  if (clip.Events().empty()) return;
  const ComponentRegistry& registry = GetWorld().Registry();
  Ref<Animator> self(this);
  // Holds the controller, and with it state and clip, while a handler replaces it.
  std::shared_ptr<const AnimatorController> keep = _bound;
  const unsigned entry = _entries;

  // Calls every component of this object that registered the operation. Returns false when a handler has
  // destroyed this animator or moved it to another state: the rest of the old clip's events are void.
  auto fire = [&](const AnimationClip::Event& e) {
    // Collected up front, because a handler may add or destroy components during the walk.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : Object().Components()) receivers.emplace_back(c.get());
    bool received = false;
    for (const Ref<Component>& r : receivers)
      if (Component* c = r.Get()) received |= registry.Invoke(*c, e.operation);
    // Must come before Warn and the return below, which use members.
    if (!self) return false;
    if (!received)
      Warn("event:" + e.operation, clip.Path() + " calls \"" + e.operation +
                                       "\", which no component here registers (Fields::Operation)");
    return _bound == keep && _entries == entry;
  };
  // An event at t is due when from < t <= to; the first step of a state also takes the events at its start.
  auto due = [&](float t) { return (t > from || (fromStart && t >= from)) && t <= to; };

  const float length = clip.Length();
  if (!state.loop || length <= 0) {
    // Clamping to the end means an event at the end fires once, however far the frame overshoots.
    from = std::min(from, length);
    // With length 0.2 and an event at 0.2, a step from 0.15 to 0.25 becomes 0.15 to 0.2 and fires
    // it; the next step becomes 0.2 to 0.2 and does not.
    to = std::min(to, length);
    for (const auto& e : clip.Events())
      if (due(e.time) && !fire(e)) return;
    return;
  }
  // Looping: each pass over the clip fires its events again. A huge step (a stalled frame on a tiny clip)
  // replays only the last few passes.
  constexpr long kMaxPasses = 16;
  // With length 0.4, a step from 0.3 to 0.9 covers passes 0 to 2. An event at 0.05 falls at 0.05,
  // 0.45 and 0.85, and the last two are due.
  long first = static_cast<long>(std::floor(from / length));
  long last = static_cast<long>(std::floor(to / length));
  // A step from pass 0 to pass 100 starts at pass 84 instead.
  first = std::max(first, last - kMaxPasses);
  for (long pass = first; pass <= last; ++pass)
    for (const auto& e : clip.Events())
      if (due(static_cast<float>(pass) * length + e.time) && !fire(e)) return;
}

}  // namespace engine
