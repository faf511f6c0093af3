// Resumable tasks: first step inside StartTask, once-per-frame resumption in start order, end-of-frame tasks
// after drawing, child tasks, waits on other tasks, and tasks ending with their component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_app.h"

namespace {

using engine::Task;
using testing_support::TestApp;

// Runs coroutine tasks on a TestApp and checks, frame by frame, when each one advances and how it
// ends. The tasks of Runner and Waiter append short strings to the one list that Calls() returns,
// and the tests compare that list, or a part of it, with the expected order. Several tests compare
// the whole list without clearing it first, so it has to be empty when their TestApp has just been
// made. The remaining checks go through the handle StartTask returns, or through a flag the task
// sets.
std::vector<std::string>& Calls() { return engine::Statics<std::vector<std::string>>(); }

// The "late" entry marks a point in each frame: tasks resumed by NextFrame log before it,
// end-of-frame tasks after it.
struct Runner : engine::Component {
  void OnLateFrame() override { Calls().push_back("late"); }

  // The name is taken by value because a coroutine keeps its own copy of such a parameter across
  // suspensions. Count("a", 2) logs a0 at once, a1 one frame later and a.end one frame after that,
  // so n steps need n frames after the start.
  Task Count(std::string name, int steps) {
    for (int i = 0; i < steps; ++i) {
      Calls().push_back(name + std::to_string(i));
      co_await engine::NextFrame{};
    }
    Calls().push_back(name + ".end");
  }
  Task AtEndOfFrame() {
    co_await engine::EndOfFrame{};
    Calls().push_back("endOfFrame");
  }
  Task Parent() {
    Calls().push_back("parent.before");
    // The child runs at once up to its own first wait, so child0 is logged before the parent gives
    // up control.
    co_await Count("child", 2);
    Calls().push_back("parent.after");
  }
  Task Throws() {
    // Waiting first makes the throw happen during a later frame and not inside StartTask.
    co_await engine::NextFrame{};
    throw std::runtime_error("boom");
  }
  Task CatchesChild() {
    try {
      // The child's exception comes out of this co_await, so an ordinary catch handles it and this
      // task still ends normally.
      co_await Throws();
    } catch (const std::exception& e) {
      Calls().push_back(std::string("caught ") + e.what());
    }
  }
};

TEST(Tasks, FirstStepRunsInsideStartThenOncePerFrameInStartOrder) {
  TestApp app;
  Runner& r = app.World().Create("r").Add<Runner>();
  r.StartTask(r.Count("a", 2));
  r.StartTask(r.Count("b", 2));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a0", "b0"}));
  // Emptied so that the next comparison sees one frame's entries only.
  Calls().clear();
  app.Frame();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a1", "b1", "late"}));
  Calls().clear();
  app.Frame();
  // The second wait sits at the end of the loop body, so this frame only leaves the loop and logs
  // the end.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.end", "b.end", "late"}));
}

TEST(Tasks, EndOfFrameResumesAfterLateHooksAndDrawing) {
  TestApp app;
  Runner& r = app.World().Create("r").Add<Runner>();
  r.StartTask(r.AtEndOfFrame());
  app.Frame();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"late", "endOfFrame"}));
}

TEST(Tasks, AwaitedChildRunsInlineAndResumesItsParentTheMomentItEnds) {
  TestApp app;
  Runner& r = app.World().Create("r").Add<Runner>();
  auto handle = r.StartTask(r.Parent());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"parent.before", "child0"}));
  // The first frame logs child1 and late, the second child.end, parent.after and late. The last
  // three entries thus show that no frame passes between the child's end and the parent's next
  // line.
  app.Frames(2);
  EXPECT_EQ(Calls().back(), "late");
  EXPECT_EQ(Calls()[Calls().size() - 3], "child.end");
  EXPECT_EQ(Calls()[Calls().size() - 2], "parent.after");
  EXPECT_TRUE(handle.Done());
}

TEST(Tasks, WaitingOnAHandleResumesOnceTheOtherTaskEnds) {
  TestApp app;
  Runner& r = app.World().Create("r").Add<Runner>();
  auto other = r.StartTask(r.Count("x", 1));
  struct Waiter : engine::Component {
    Task Wait(engine::TaskHandle h) {
      co_await h;
      Calls().push_back("released");
    }
  };
  Waiter& w = app.World().Create("w").Add<Waiter>();
  // The other task is still waiting at this point, so Wait suspends on its handle. The frame below
  // ends x and releases the waiter before the late hooks.
  w.StartTask(w.Wait(other));
  app.Frame();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"x0", "x.end", "released", "late"}));
}

TEST(Tasks, TasksEndWithTheirComponent) {
  TestApp app;
  Runner& r = app.World().Create("r").Add<Runner>();
  // A hundred steps cannot run out in the five frames of this test, so a finished handle can only
  // come from the destroyed component.
  auto handle = r.StartTask(r.Count("a", 100));
  app.Frame();
  app.World().Destroy(r.Object());
  app.Frame();
  // Entries up to and including the frame after Destroy are dropped; only the three frames that
  // follow must stay silent.
  Calls().clear();
  app.Frames(3);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(handle.Done());
}

TEST(Tasks, AnExceptionEndsTheTaskAndReachesAnAwaitingParent) {
  TestApp app;
  engine::Log::EchoToStderr(false);
  Runner& r = app.World().Create("r").Add<Runner>();
  // Nothing awaits this task, so its exception ends in the log, while the same throw inside
  // CatchesChild is caught by the parent.
  auto lone = r.StartTask(r.Throws());
  r.StartTask(r.CatchesChild());
  app.Frame();
  engine::Log::EchoToStderr(true);
  EXPECT_TRUE(lone.Done());
  EXPECT_TRUE(engine::Log::Contains("task ended by exception: boom"));
  EXPECT_NE(std::find(Calls().begin(), Calls().end(), "caught boom"), Calls().end());
}

TEST(Tasks, AHandleSaysHowItsTaskEndedAndOnlyOneWay) {
  using engine::OperationStatus;
  TestApp app;
  engine::Log::EchoToStderr(false);
  engine::SceneObject& object = app.World().Create("r");
  Runner& r = object.Add<Runner>();
  engine::TaskHandle succeeds = r.StartTask(r.Count("a", 1));
  engine::TaskHandle fails = r.StartTask(r.Throws());
  engine::TaskHandle caught = r.StartTask(r.CatchesChild());
  // Five steps need five frames, so this is the one task still waiting when the object is
  // destroyed after a single frame.
  engine::TaskHandle cancelled = r.StartTask(r.Count("b", 5));
  for (const auto* h : {&succeeds, &fails, &caught, &cancelled})
    EXPECT_EQ(h->Status(), OperationStatus::Pending);
  app.Frame();
  // Comes after the frame in which the other three finished: their outcomes must survive the
  // destroy.
  app.World().DestroyNow(object);
  engine::Log::EchoToStderr(true);
  EXPECT_EQ(succeeds.Status(), OperationStatus::Succeeded);
  EXPECT_EQ(fails.Status(), OperationStatus::Failed)
      << "the destroy that followed does not make it cancelled";
  EXPECT_EQ(caught.Status(), OperationStatus::Succeeded) << "the failure was handled inside";
  EXPECT_EQ(cancelled.Status(), OperationStatus::Cancelled);
  // A handle that was never given a task reads as cancelled, not as pending.
  EXPECT_EQ(engine::TaskHandle().Status(), OperationStatus::Cancelled);
}

TEST(Tasks, WaitSecondsUsesScaledGameTime) {
  TestApp app;
  struct Timer : engine::Component {
    bool done = false;
    Task Run() {
      co_await engine::WaitSeconds(0.5f);
      done = true;
    }
  };
  Timer& t = app.World().Create("t").Add<Timer>();
  t.StartTask(t.Run());
  app.Frames(30);  // 29 frames of 1/60 s have passed when the 30th starts
  EXPECT_FALSE(t.done);
  // The 31st frame starts at 30/60 s, exactly on the limit, where rounding could decide either
  // way; the 32nd starts at 31/60 s, clearly past it.
  app.Frames(2);
  EXPECT_TRUE(t.done);
}

}  // namespace
