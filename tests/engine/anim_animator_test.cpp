// Animator state machines and clips, driven by the real frame loop: triggers wait for the transition that
// takes them, conditions combine, any-state transitions win, events fire once per pass, tracks reach targets.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/app/engine_components.h"
#include "engine/assets/resources.h"
#include "engine/core/animation_targets.h"
#include "engine/render/sprite.h"
#include "support/test_app.h"

namespace {

using engine::Animator;
using engine::Resources;
using testing_support::TestApp;

// Counts the operations animation events call, and may destroy its object from a handler, as popups do.
class EventSpy : public engine::Component {
 public:
  // Calls per operation name. An operation that never ran has no entry, so comparing whole maps
  // also catches unexpected calls.
  std::map<std::string, int> calls;
  // The animator's state at each call, in call order, which shows which state's clip fired the
  // event.
  std::vector<std::string> statesAtCall;
  bool destroyOnClose = false;

  // Clip events name their operation as text, so these strings must match the "operation" values
  // in the controllers and clips the tests play.
  static void Describe(engine::Fields& f) {
    f.Operation("OnOpen", &EventSpy::OnOpen);
    f.Operation("OnClose", &EventSpy::OnClose);
    f.Operation("Start", &EventSpy::Start);
    f.Operation("Middle", &EventSpy::Middle);
    f.Operation("End", &EventSpy::End);
  }
  void OnOpen() { Record("OnOpen"); }
  // Recording comes first because it reads this component and its object. After DestroyNow neither
  // may be touched, so the destruction has to stay the last statement.
  void OnClose() {
    Record("OnClose");
    if (destroyOnClose) GetWorld().DestroyNow(Object());
  }
  void Start() { Record("Start"); }
  void Middle() { Record("Middle"); }
  void End() { Record("End"); }

 private:
  // Needs an Animator on the same object, which Fixture adds before the spy.
  void Record(const std::string& name) {
    ++calls[name];
    statesAtCall.push_back(Object().Get<Animator>()->CurrentStateName());
  }
};

// Keeps the last colour a track wrote. It starts opaque white, so a test that expects alpha 0 can
// only pass if a track really wrote to it. The accessors share their name with the colour type and
// hide it inside the class, hence the engine:: qualifier.
class ColorSpy : public engine::Component, public engine::IColorTarget {
 public:
  engine::Color color = engine::Color::White();
  engine::Color Color() const override { return color; }
  void Color(engine::Color c) override { color = c; }
};

// Holds the sprite a track assigned and shares its ownership. It stays null until the first write,
// which lets a test tell "never driven" from "wrong picture".
class SpriteSpy : public engine::Component, public engine::ISpriteTarget {
 public:
  std::shared_ptr<const engine::Sprite> sprite;
  std::shared_ptr<const engine::Sprite> SpriteFrame() const override { return sprite; }
  void SpriteFrame(std::shared_ptr<const engine::Sprite> s) override { sprite = std::move(s); }
};

// Built once on first use and kept until the process ends, so the reference stays valid for every
// TestApp it is handed to. EventSpy is registered on top of the engine's own components.
const engine::ComponentRegistry& Registry() {
  static const engine::ComponentRegistry r = [] {
    engine::ComponentRegistry reg;
    engine::RegisterEngineComponents(reg);
    reg.Add<EventSpy>("EventSpy");
    return reg;
  }();
  return r;
}

// A character-like machine: triggers Idle, Walk, Crouch, Jump and the boolean Left.
constexpr const char* kCharacter = R"({
  "triggers": ["Idle", "Walk", "Crouch", "Jump"],
  "bools": { "Left": false, "Tired": false },
  "states": [
    { "name": "idle", "clip": { "length": 0.5, "tracks": [] }, "loop": true },
    { "name": "walk_left", "clip": { "length": 0.4 }, "loop": true },
    { "name": "crouch" },
    { "name": "jump" },
    { "name": "rest" }
  ],
  "transitions": [
    { "from": "any", "to": "jump", "conditions": [{ "trigger": "Jump" }] },
    { "from": "any", "to": "rest", "conditions": [{ "bool": "Tired" }], "toSelf": false },
    { "from": "any", "to": "idle", "conditions": [{ "trigger": "Idle" }] },
    { "from": "idle", "to": "walk_left", "conditions": [{ "trigger": "Walk" }, { "bool": "Left", "is": true }] },
    { "from": "idle", "to": "crouch", "conditions": [{ "trigger": "Crouch" }] },
    { "from": "crouch", "to": "idle", "conditions": [{ "trigger": "Jump" }] },
    { "from": "walk_left", "to": "idle", "conditions": [{ "bool": "Left", "is": false }] }
  ]
})";

// Members initialise in declaration order, and each one needs those above it: the object is
// created in the app's World, and both components are added to that object. Reordering them would
// use references before they are bound. The references are usable only while the object lives.
struct Fixture {
  TestApp app{"", 540, 960, Registry()};
  engine::SceneObject& object = app.World().Create("Thing");
  Animator& animator = object.Add<Animator>();
  EventSpy& spy = object.Add<EventSpy>();

  /// Plays the controller at `path`; with `text`, that text is the controller file first.
  explicit Fixture(const std::string& path, const std::string& text = "") {
    // The text has to be in place before the Load below asks for it. "Tests/Machine" is stored as
    // "Tests/Machine.controller.json", the suffix Load adds by itself. With empty text the path
    // must name an existing controller.
    if (!text.empty()) Resources::AddText(path + ".controller.json", text);
    animator.controller = Resources::Load<engine::AnimatorController>(path);
  }
};

// Runs the popup controller through its full cycle from two triggers set up front, checking the
// order of states, the event calls and the final pose.
TEST(Animator, PopupTriggersWaitForTheTransitionThatTakesThem) {
  Fixture f("Anim/PopupOpenClose");
  ColorSpy& fade = f.object.Add<ColorSpy>();
  ASSERT_TRUE(f.animator.controller);
  // Both triggers before the machine has moved: "close" must outlive "opening" and close the popup after it.
  f.animator.SetTrigger("open");
  f.animator.SetTrigger("close");
  // Setting triggers only records them. The machine moves when a frame runs, so it is still in its
  // first state here.
  EXPECT_EQ(f.animator.CurrentStateName(), "hidden");
  std::vector<std::string> states;
  // 60 frames are one second, enough for both clips. A state is appended only when it differs from
  // the last one, so the list holds the path taken and not 60 names.
  for (int i = 0; i < 60; ++i) {
    f.app.Frame();
    if (states.empty() || states.back() != f.animator.CurrentStateName())
      states.push_back(f.animator.CurrentStateName());
  }
  EXPECT_EQ(states, (std::vector<std::string>{"opening", "open", "closing", "hidden"}));
  EXPECT_EQ(f.spy.calls, (std::map<std::string, int>{{"OnOpen", 1}, {"OnClose", 1}}));
  // Each event fired while its own clip's state was current: OnOpen during "opening", OnClose
  // during "closing".
  EXPECT_EQ(f.spy.statesAtCall, (std::vector<std::string>{"opening", "closing"}));
  EXPECT_FALSE(f.animator.IsTriggerSet("close"));
  // Scale 0.8 and alpha 0 are where the closing clip leaves the popup, and the hidden state keeps
  // that pose.
  EXPECT_FLOAT_EQ(f.object.GetTransform().LocalScale().x, 0.8f);
  EXPECT_FLOAT_EQ(fade.color.a, 0.0f);
}

TEST(Animator, OpenClipScalesAndFadesInThenHolds) {
  Fixture f("Anim/PopupOpenClose");
  ColorSpy& fade = f.object.Add<ColorSpy>();
  f.animator.SetTrigger("open");
  f.app.Frames(6);  // 0.1 s into the 0.2 s clip
  // Halfway through, only the range is checked, strictly between the start and end values, so the
  // test does not depend on the shape of the curve.
  EXPECT_GT(f.object.GetTransform().LocalScale().x, 0.8f);
  EXPECT_LT(f.object.GetTransform().LocalScale().x, 1.0f);
  EXPECT_GT(fade.color.a, 0.0f);
  EXPECT_LT(fade.color.a, 1.0f);
  // 26 frames in all, about 0.43 s, well past the 0.2 s clip, so the machine has moved on to
  // "open" and the end values must be exact.
  f.app.Frames(20);
  EXPECT_EQ(f.animator.CurrentStateName(), "open");
  EXPECT_FLOAT_EQ(f.object.GetTransform().LocalScale().y, 1.0f);
  EXPECT_FLOAT_EQ(fade.color.a, 1.0f);
  // A finished pose is not rewritten every frame: code may move the object again.
  f.object.GetTransform().LocalScale({2, 2, 1});
  // If the finished clip were still written each frame, these three frames would pull the scale
  // back from 2 to 1.
  f.app.Frames(3);
  EXPECT_FLOAT_EQ(f.object.GetTransform().LocalScale().x, 2.0f);
}

TEST(Animator, HandlerThatDestroysTheObjectEndsThePassSafely) {
  Fixture f("Anim/PopupOpenClose");
  // Once the handler destroys the object, the fixture's object, animator and spy references
  // dangle. This Ref notices the destruction, so it is the only thing read at the end.
  engine::Ref<engine::SceneObject> object(f.object);
  f.object.Add<ColorSpy>();
  f.spy.destroyOnClose = true;
  f.animator.SetTrigger("open");
  // 20 frames are about 0.33 s, longer than the opening clip, so the popup is fully open before
  // "close" is set.
  f.app.Frames(20);
  f.animator.SetTrigger("close");
  f.app.Frames(20);
  EXPECT_FALSE(object);
}

// Events at the start, middle and end of a 0.2 s clip, played once or looping, at several frame lengths.
struct EventCase {
  const char* name;
  bool loop;
  float timeScale;  // × 1/60 s per frame
  int frames;
  // Operations that must not fire are left out of the map, because the spy has no entry for them
  // either.
  std::map<std::string, int> calls;
};

class AnimatorEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(AnimatorEvents, FireOncePerPass) {
  const EventCase& c = GetParam();
  // A single state with no transitions, so playback starts in it and stays there. The events are
  // listed with the end first, so the counts cannot rely on the authored order matching the time
  // order.
  Fixture f("Tests/Machine", std::string(R"({ "states": [ { "name": "s", "loop": )") +
                                 (c.loop ? "true" : "false") + R"(, "clip": { "length": 0.2, "events": [
        { "time": 0.2, "operation": "End" }, { "time": 0, "operation": "Start" },
        { "time": 0.1, "operation": "Middle" } ] } } ] })");
  f.app.World().Clock().timeScale = c.timeScale;
  f.app.Frames(c.frames);
  EXPECT_EQ(f.spy.calls, c.calls);
}

// Overshoot case: frames end at 0.017, 0.15 and 0.283 s, so the third jumps over the end at 0.2 s
// and must still fire it once. NotYetAtTheEnd stops at 9/60 = 0.15 s, after the middle but before
// the end. In the long looping case 1.517 s / 0.2 s is 7.58 passes: seven ends, and an eighth
// start and middle. The last argument names each test after its case, so case names must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorEvents,
    ::testing::Values(
        EventCase{"OnceAtFrameRate", false, 1, 60, {{"Start", 1}, {"Middle", 1}, {"End", 1}}},
        EventCase{"OnceWhenAFrameOvershootsTheEnd", false, 8, 10, {{"Start", 1}, {"Middle", 1}, {"End", 1}}},
        EventCase{"OnceWhenOneFrameSpansTheClip", false, 60, 5, {{"Start", 1}, {"Middle", 1}, {"End", 1}}},
        EventCase{"NotYetAtTheEnd", false, 1, 9, {{"Start", 1}, {"Middle", 1}}},
        // 70 frames of 1/60 s = 1.17 s: five full passes and the start and middle of a sixth.
        EventCase{"EachLoop", true, 1, 70, {{"Start", 6}, {"Middle", 6}, {"End", 5}}},
        // 0.5 s frames: every pass still fires, in one frame.
        // 1/60 s, then 0.5 s frames: 1.52 s, several passes within one frame, each firing.
        EventCase{"EachLoopInLongFrames", true, 30, 4, {{"Start", 8}, {"Middle", 8}, {"End", 7}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Transitions of the character machine: what a frame does from a state, given triggers and booleans.
struct TransitionCase {
  const char* name;
  // State entered with Play before any parameter is set.
  const char* from;
  std::vector<const char*> triggers;
  std::map<std::string, bool> bools;
  const char* to;
  // A trigger missing here must have been taken, or never set.
  std::vector<const char*> triggersLeft;  // still waiting after the frame
};

class AnimatorTransitions : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(AnimatorTransitions, OneFrame) {
  const TransitionCase& c = GetParam();
  Fixture f("Tests/Machine", kCharacter);
  // Puts the machine straight into the starting state, so a case does not depend on the
  // transitions that would normally lead there. If that fails, the case stops instead of testing
  // from another state.
  ASSERT_TRUE(f.animator.Play(c.from));
  for (const char* t : c.triggers) f.animator.SetTrigger(t);
  for (const auto& [name, value] : c.bools) f.animator.SetBool(name, value);
  f.app.Frame();
  EXPECT_EQ(f.animator.CurrentStateName(), c.to);
  // Covers all four triggers kCharacter declares, so both a trigger wrongly used up and one
  // wrongly left waiting are caught. A trigger added to the machine belongs in this list too.
  for (const char* t : {"Idle", "Walk", "Crouch", "Jump"}) {
    // Compares through std::string because == on two const char* would compare addresses, not
    // text.
    bool left = std::find_if(c.triggersLeft.begin(), c.triggersLeft.end(),
                             [&](const char* s) { return std::string(s) == t; }) != c.triggersLeft.end();
    EXPECT_EQ(f.animator.IsTriggerSet(t), left) << t;
  }
}

// The order of kCharacter's transitions decides ties. With Idle and Jump both set, the any-state
// jump is listed first and wins, leaving Idle waiting. With Crouch and Walk set, walk_left is
// listed before crouch, and only one transition is taken in the frame. Cases that should remain in
// walk_left set Left to true, since its default of false would send the machine back to idle.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorTransitions,
    ::testing::Values(
        // All conditions must hold: a trigger without its boolean waits, set, for a later frame.
        TransitionCase{"TriggerAndBoolWalk", "idle", {"Walk"}, {{"Left", true}}, "walk_left", {}},
        TransitionCase{"TriggerWithoutBoolWaits", "idle", {"Walk"}, {{"Left", false}}, "idle", {"Walk"}},
        TransitionCase{"BoolWithoutTriggerStays", "idle", {}, {{"Left", true}}, "idle", {}},
        TransitionCase{"BoolIsFalseCondition", "walk_left", {}, {{"Left", false}}, "idle", {}},
        TransitionCase{"BoolIsFalseConditionUnmet", "walk_left", {}, {{"Left", true}}, "walk_left", {}},
        // A trigger with no transition from this state stays set.
        TransitionCase{
            "UnusedTriggerWaits", "walk_left", {"Crouch"}, {{"Left", true}}, "walk_left", {"Crouch"}},
        // Any-state transitions apply from every state, and before the state's own.
        TransitionCase{"AnyStateFromIdle", "idle", {"Jump"}, {}, "jump", {}},
        TransitionCase{"AnyStateFromWalk", "walk_left", {"Jump"}, {{"Left", true}}, "jump", {}},
        TransitionCase{"AnyStateBeforeOwn", "crouch", {"Jump"}, {}, "jump", {}},
        TransitionCase{"AnyStateReentersItsTarget", "jump", {"Jump"}, {}, "jump", {}},
        TransitionCase{"FirstAnyStateWins", "idle", {"Idle", "Jump"}, {}, "jump", {"Idle"}},
        TransitionCase{
            "OneTransitionPerFrame", "idle", {"Crouch", "Walk"}, {{"Left", true}}, "walk_left", {"Crouch"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Tired stays true throughout, so its any-state transition is satisfied on every frame. With
// "toSelf" false it must not re-enter "rest", where a restart each frame would hold the state time
// at 1/60 s.
TEST(Animator, AnyStateTransitionWithoutToSelfDoesNotRestart) {
  Fixture f("Tests/Machine", kCharacter);
  f.animator.SetBool("Tired", true);
  f.app.Frames(10);
  EXPECT_EQ(f.animator.CurrentStateName(), "rest");
  EXPECT_NEAR(f.animator.StateTime(), 10.0f / 60.0f, 1e-4f);  // entered in the first frame, never again
  // A re-entering any-state transition restarts its state: the trigger "Jump" restarts "jump".
  f.animator.SetBool("Tired", false);
  // Tired has to be false by now, or the frame after the jump would take the any-state transition
  // back to "rest".
  f.animator.SetTrigger("Jump");
  f.app.Frames(5);
  f.animator.SetTrigger("Jump");
  f.app.Frame();
  EXPECT_EQ(f.animator.CurrentStateName(), "jump");
  // The second Jump arrives after five frames in the state. Without a restart the time would be
  // 6/60 s; the restart brings it back to the one frame just played.
  EXPECT_NEAR(f.animator.StateTime(), 1.0f / 60.0f, 1e-4f);
}

TEST(Animator, TracksDriveTransformColourSpriteAndActive) {
  TestApp app("", 540, 960, Registry());
  // Track paths are relative to the Animator's object: no path means Root itself, and "Child/Leaf"
  // goes down two levels. A single number as a scale key applies to both axes, so the child's
  // scale runs from (1, 1) to (3, 5).
  Resources::AddText("Tests/Tracks.controller.json", R"({ "states": [ { "name": "s", "clip": {
      "length": 1,
      "tracks": [
        { "property": "position", "keys": [[0, [0, 0]], [1, [2, 4]]] },
        { "property": "rotation", "keys": [[0, 0], [1, 90]] },
        { "path": "Child", "property": "scale", "keys": [[0, 1], [1, [3, 5]]] },
        { "path": "Child", "property": "position.y", "interpolation": "step", "keys": [[0, 1], [0.75, 7]] },
        { "path": "Child", "property": "color", "keys": [[0, "#000000FF"], [1, "#FFFFFF00"]] },
        { "path": "Child", "property": "sprite", "keys": [[0, "Sprites/rabbit_walk1"], [0.5, "Sprites/rabbit_walk2"]] },
        { "path": "Child/Leaf", "property": "active", "keys": [[0, true], [0.5, false]] } ] } } ] })");
  engine::SceneObject& root = app.World().Create("Root");
  engine::SceneObject& child = app.World().Create("Child", &root);
  engine::SceneObject& leaf = app.World().Create("Leaf", &child);
  ColorSpy& tint = child.Add<ColorSpy>();
  SpriteSpy& picture = child.Add<SpriteSpy>();
  Animator& animator = root.Add<Animator>();
  animator.controller = Resources::Load<engine::AnimatorController>("Tests/Tracks");
  app.World().Clock().timeScale = 15;  // 0.25 s frames
  app.Frame();                         // the first frame is 1/60 s; then 0.25 s each
  app.Frames(2);
  // About 0.517 s, chosen to lie just past the sprite and active keys at 0.5 s but before the
  // stepped key at 0.75 s.
  const float t = 1.0f / 60.0f + 0.5f;

  engine::Transform& r = root.GetTransform();
  EXPECT_NEAR(r.LocalPosition().x, 2 * t, 1e-4f);
  EXPECT_NEAR(r.LocalPosition().y, 4 * t, 1e-4f);
  EXPECT_NEAR(r.LocalEulerAngles().z, 90 * t, 1e-2f);
  EXPECT_NEAR(child.GetTransform().LocalScale().x, 1 + 2 * t, 1e-4f);
  EXPECT_NEAR(child.GetTransform().LocalScale().y, 1 + 4 * t, 1e-4f);
  EXPECT_FLOAT_EQ(child.GetTransform().LocalPosition().y, 1.0f);  // stepped: still the first key
  // The colour keys go from opaque black to transparent white, so red rises as t while alpha falls
  // as 1 - t.
  EXPECT_NEAR(tint.color.r, t, 1e-4f);
  EXPECT_NEAR(tint.color.a, 1 - t, 1e-4f);
  ASSERT_TRUE(picture.sprite);
  EXPECT_EQ(picture.sprite->Path(), "Sprites/rabbit_walk2");
  EXPECT_FALSE(leaf.ActiveSelf());

  // Two more quarter-second frames reach about 1.017 s, just beyond the clip's length of 1 s.
  app.Frames(2);  // past the end: the last keys hold
  EXPECT_FLOAT_EQ(child.GetTransform().LocalPosition().y, 7.0f);
  EXPECT_NEAR(r.LocalPosition().x, 2.0f, 1e-5f);
  EXPECT_NEAR(tint.color.a, 0.0f, 1e-5f);
}

// A rotation track sets the turn about z only. A half turn about y, which makes an object face the
// other way, has to survive it.
TEST(Animator, RotationTrackKeepsAMirroringHalfTurn) {
  TestApp app("", 540, 960, Registry());
  Resources::AddText("Tests/Spin.controller.json",
                     R"({ "states": [ { "name": "s", "clip": { "tracks": [
                          { "property": "rotation", "keys": [[0, 30]] } ] } } ] })");
  engine::SceneObject& o = app.World().Create("Mirrored");
  o.GetTransform().LocalRotation(engine::Quat::Euler(0, 180, 0));
  o.Add<Animator>().controller = Resources::Load<engine::AnimatorController>("Tests/Spin");
  app.Frame();
  // Mirrored, the local +x axis points to -x in the world, and the 30 degree turn applies within the mirror.
  engine::Vec3 right = o.GetTransform().Rotation() * engine::Vec3{1, 0, 0};
  // The 30 degree turn takes +x to (0.866, 0.5), and the half turn about y then negates x, giving
  // (-0.866, 0.5). Had the track replaced the whole rotation, x would be +0.866.
  EXPECT_NEAR(right.x, -std::cos(30 * engine::kDegToRad), 1e-4f);
  EXPECT_NEAR(right.y, std::sin(30 * engine::kDegToRad), 1e-4f);
}

// Authored mistakes are refused with one message naming the file and where in it the fault is.
struct BadControllerCase {
  const char* name;
  const char* json;
  // Text after the file name, which the test puts in front. Faults inside the file start with a
  // path of keys and zero-based indices.
  const char* message;
};

class AnimatorControllerErrors : public ::testing::TestWithParam<BadControllerCase> {};

TEST_P(AnimatorControllerErrors, NameFileAndPlace) {
  TestApp app("", 540, 960, Registry());
  Resources::AddText("Tests/Bad.controller.json", GetParam().json);
  std::string error;
  EXPECT_FALSE(Resources::Load<engine::AnimatorController>("Tests/Bad", &error));
  // Compares the whole string, so the wording is fixed too, and a second message appended to the
  // first would fail.
  EXPECT_EQ(error, std::string("Tests/Bad.controller.json: ") + GetParam().message);
}

// Each controller is valid apart from one fault, so the expected message is the only one that
// applies. UnknownState carries an exitTime, for example, to avoid being refused for lacking
// conditions. In BadInlineClipKey, keys/0/1 points at the second element of the first key, its
// value; element 0 is the time. BoolUsedAsTrigger shows that a name declared as a bool does not
// count as a trigger.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorControllerErrors,
    ::testing::Values(
        BadControllerCase{"NoStates", R"({ "triggers": ["a"] })", "a controller needs \"states\": [...]"},
        BadControllerCase{
            "UnknownState",
            R"({ "states": [{ "name": "a" }], "transitions": [{ "from": "a", "to": "b", "exitTime": 1 }] })",
            "/transitions/0/to: no state \"b\""},
        BadControllerCase{"UnknownTrigger",
                          R"({ "states": [{ "name": "a" }], "transitions": [
                               { "from": "any", "to": "a", "conditions": [{ "trigger": "go" }] }] })",
                          "/transitions/0/conditions/0: no trigger parameter \"go\""},
        BadControllerCase{"BoolUsedAsTrigger",
                          R"({ "bools": { "go": true }, "states": [{ "name": "a" }], "transitions": [
                               { "from": "any", "to": "a", "conditions": [{ "trigger": "go" }] }] })",
                          "/transitions/0/conditions/0: no trigger parameter \"go\""},
        BadControllerCase{
            "ConditionlessTransition",
            R"({ "states": [{ "name": "a" }], "transitions": [{ "from": "a", "to": "a" }] })",
            "/transitions/0: a transition needs \"conditions\" or an \"exitTime\", or it would be "
            "taken every frame"},
        BadControllerCase{"BadInlineClipKey",
                          R"({ "states": [{ "name": "a", "clip": { "tracks": [
                               { "property": "scale", "keys": [[0, "big"]] }] } }] })",
                          "/states/0/clip/tracks/0/keys/0/1: expected [x, y] or a number, got \"big\""},
        BadControllerCase{
            "EventAfterTheEnd",
            R"({ "states": [{ "name": "a", "clip": { "length": 0.2,
                               "events": [{ "time": 0.3, "operation": "OnOpen" }] } }] })",
            "/states/0/clip/events/0/time: the event lies after the clip's end (0.2 s) and would "
            "never fire"},
        BadControllerCase{"MissingClipFile", R"({ "states": [{ "name": "a", "clip": "Anim/Nowhere" }] })",
                          "/states/0/clip: no clip \"Anim/Nowhere\" (looked for Anim/Nowhere.clip.json)"},
        BadControllerCase{
            "UnknownProperty",
            R"({ "states": [{ "name": "a", "clip": { "tracks": [
                               { "property": "size", "keys": [[0, 1]] }] } }] })",
            "/states/0/clip/tracks/0/property: unknown property \"size\" (expected one of position, "
            "position.x, position.y, rotation, scale, color, alpha, sprite, active)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Animator, UnknownParameterLogsOnceAndChangesNothing) {
  Fixture f("Tests/Machine", kCharacter);
  f.animator.SetTrigger("Dance");
  f.animator.SetTrigger("Dance");
  // Had this set the trigger of the same name, the next frame would have moved the machine to
  // "jump". Remaining in "idle" shows the call had no effect.
  f.animator.SetBool("Jump", true);  // a trigger, not a bool
  f.app.Frame();
  EXPECT_EQ(f.animator.CurrentStateName(), "idle");
  int lines = 0;
  // The same unknown trigger was set twice, so counting the matching lines tells one report from
  // two, which a plain Contains check could not.
  for (const auto& line : engine::Log::Lines())
    if (line.text.find("has no trigger \"Dance\"") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(engine::Log::Contains("Animator on \"Thing\": Tests/Machine has no bool \"Jump\""));
}

}  // namespace
