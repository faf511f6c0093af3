// The frame contract: hook order, starts, activation, deferred destroys, scenes kept across changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/engine_components.h"
#include "engine/assets/template.h"
#include "support/test_app.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using testing_support::TestApp;

// The ordered log that the spies write to. It lives in the engine's statics, which start afresh
// with each new world, so a test begins with an empty log once its app exists.
std::vector<std::string>& Calls() { return engine::Statics<std::vector<std::string>>(); }

// Records each hook as "label.hook", so a test can compare the whole sequence with a list of
// strings.
class Spy : public engine::Component {
 public:
  // Read when a hook runs, not when the component is made, so hooks that run inside Add still log
  // the default "spy".
  std::string label = "spy";
  engine::Ref<engine::SceneObject> buddy;

  static void Describe(engine::Fields& f) {
    f("label", &Spy::label);
    f("buddy", &Spy::buddy);
  }
  void OnCreate() override { Calls().push_back(label + ".create"); }
  void OnActivate() override { Calls().push_back(label + ".activate"); }
  void OnDeactivate() override { Calls().push_back(label + ".deactivate"); }
  void OnStart() override { Calls().push_back(label + ".start"); }
  void OnFixedStep() override { Calls().push_back(label + ".fixed"); }
  void OnFrame() override { Calls().push_back(label + ".frame"); }
  void OnLateFrame() override { Calls().push_back(label + ".late"); }
  void OnDestroy() override { Calls().push_back(label + ".destroy"); }
};

// Built once and returned by reference. Being static, it outlives every app that is given it.
const engine::ComponentRegistry& Registry() {
  static const engine::ComponentRegistry r = [] {
    engine::ComponentRegistry reg;
    engine::RegisterEngineComponents(reg);
    reg.Add<Spy>("Spy");
    return reg;
  }();
  return r;
}

// The label is set after Add returns. On an active object the creation hooks have already logged
// as "spy.create"; under an inactive parent they are still to come and log with the given label.
Spy& AddSpy(engine::World& w, const std::string& label, SceneObject* parent = nullptr) {
  Spy& s = w.Create(label, parent).Add<Spy>();
  s.label = label;
  return s;
}

TEST(Lifecycle, OneFrameRunsHooksInDocumentedOrder) {
  TestApp app("", 540, 960, Registry());
  Spy& spy = AddSpy(app.World(), "a");
  // A component added to a live object is created at once, but starts only in the frame loop.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"spy.create", "spy.activate"}));
  Calls().clear();
  app.Frames(2);  // 1/60 s frames: the first holds no fixed step, the second one
  // The fixed step of the second frame comes before that frame's own hook, and the start hook is
  // not repeated.
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"a.start", "a.frame", "a.late", "a.fixed", "a.frame", "a.late"}));
  (void)spy;
}

TEST(Lifecycle, StartComesBeforeTheFirstFrameEvenForObjectsMadeMidFrame) {
  TestApp app("", 540, 960, Registry());
  AddSpy(app.World(), "first");
  // Takes "first" past its start, so that the only start left to see is the one of "second".
  app.Frame();
  Calls().clear();
  AddSpy(app.World(), "second");
  // Drops the create and activate calls that AddSpy has just caused.
  Calls().clear();
  app.Frame();
  // Fixed steps are filtered out because whether one falls into this frame depends on accumulated
  // time, which is not what is tested.
  std::vector<std::string> frameCalls;
  for (auto& c : Calls())
    if (c.find(".fixed") == std::string::npos) frameCalls.push_back(c);
  // The phases run across all objects: each start, then each frame hook, then each late hook, in
  // creation order.
  EXPECT_EQ(frameCalls, (std::vector<std::string>{"second.start", "first.frame", "second.frame", "first.late",
                                                  "second.late"}));
}

TEST(Lifecycle, InactiveObjectsGetNoHooksAndAreNotFound) {
  TestApp app("", 540, 960, Registry());
  engine::World& w = app.World();
  SceneObject& parent = w.Create("parent");
  // Must come before the child is added, or the child would be created and activated at once.
  parent.SetActive(false);
  Calls().clear();
  AddSpy(w, "child", &parent);
  app.Frames(3);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // log.
  EXPECT_TRUE(Calls().empty()) << Calls().front();
  EXPECT_EQ(w.FindFirst<Spy>(), nullptr);
  EXPECT_EQ(parent.GetInChildren<Spy>(), nullptr);
  EXPECT_NE(parent.GetInChildren<Spy>(/*includeInactive=*/true), nullptr);

  parent.SetActive(true);  // first activation creates, then the next frame starts
  app.Frame();
  // Guards the three indexed reads below. Later hooks of the same frame may follow them in the
  // log.
  ASSERT_GE(Calls().size(), 3u);
  EXPECT_EQ(Calls()[0], "child.create");
  EXPECT_EQ(Calls()[1], "child.activate");
  EXPECT_EQ(Calls()[2], "child.start");
  EXPECT_NE(w.FindFirst<Spy>(), nullptr);
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndEmptiesRefs) {
  TestApp app("", 540, 960, Registry());
  engine::World& w = app.World();
  Spy& spy = AddSpy(w, "doomed");
  SceneObject& child = w.Create("child", &spy.Object());
  Ref<SceneObject> object(spy.Object());
  Ref<SceneObject> childRef(child);
  Ref<Spy> component(spy);
  // The first frame holds no fixed step, so running it here makes the next one contain the full
  // set of hooks.
  app.Frame();

  w.Destroy(spy.Object());
  EXPECT_TRUE(object) << "still alive until the frame ends";
  Calls().clear();
  app.Frame();
  // The doomed object still gets a whole frame of hooks, and only then is deactivated and
  // destroyed, in that order.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"doomed.fixed", "doomed.frame", "doomed.late",
                                               "doomed.deactivate", "doomed.destroy"}));
  EXPECT_FALSE(object);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(component);

  // A slot reused by a new object must not revive old references.
  AddSpy(w, "newcomer");
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
}

// The killer is created first, so its frame hook removes the victim while the loop has yet to
// reach it.
TEST(Lifecycle, DestroyNowInsideAHookSkipsTheHole) {
  struct Killer : engine::Component {
    Ref<SceneObject> victim;
    void OnFrame() override {
      // The reference empties once the victim is gone, so later frames do not destroy it a second
      // time.
      if (victim) GetWorld().DestroyNow(*victim);
    }
  };
  TestApp app("", 540, 960, Registry());
  engine::World& w = app.World();
  Killer& k = w.Create("killer").Add<Killer>();
  Spy& victim = AddSpy(w, "victim");
  k.victim = victim.Object();
  app.Frame();
  EXPECT_EQ(w.FindFirst<Spy>(), nullptr);
  app.Frames(2);  // and the frame loop carries on without the victim
}

TEST(Lifecycle, KeptObjectsSurviveASceneChangeAndOthersDoNot) {
  TestApp app("", 540, 960, Registry());
  engine::World& w = app.World();
  std::string error;
  auto scene =
      engine::Template::Parse(R"({"name": "Next", "children": [{"name": "Fresh"}]})", "Next.json", error);
  ASSERT_TRUE(scene) << error;

  SceneObject& kept = w.Create("kept");
  SceneObject& keptChild = w.Create("keptChild", &kept);
  SceneObject& gone = w.Create("gone");
  w.KeepAcrossScenes(keptChild);  // keeps the whole root
  Ref<SceneObject> keptRef(kept), goneRef(gone);

  // The change is only requested here; the frame below carries it out.
  w.RequestScene("Next", scene);
  app.Frame();
  EXPECT_TRUE(keptRef);
  EXPECT_FALSE(goneRef);
  EXPECT_NE(w.FindObject("Fresh"), nullptr);
  EXPECT_EQ(w.SceneName(), "Next");
}

TEST(Statics, ANewWorldIsANewProcess) {
  {
    // The inner scope ends the first app before the second is built, so the value 42 has to vanish
    // with its world.
    TestApp app("", 540, 960, Registry());
    engine::Statics<int>() = 42;
  }
  TestApp app("", 540, 960, Registry());
  EXPECT_EQ(engine::Statics<int>(), 0);
}

}  // namespace
