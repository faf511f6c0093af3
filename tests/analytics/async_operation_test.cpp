// AsyncOperation: pending at creation, completed only through an Updater, never back to pending, and a Wait()
// task that does not wait on a done operation.
#include "analytics/async_operation.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/test_app.h"

namespace {

using testing_support::TestApp;
using velmora::AsyncOperation;

// Component with a task that shows whether a wait has ended: the flag is set after the co_await,
// so it stays false while the task is suspended. The operation is passed by value, so the
// coroutine keeps its own copy alive after the caller's is gone.
struct Waiter : engine::Component {
  engine::Task WaitFor(AsyncOperation operation) {
    co_await operation.Wait();
    ended = true;
  }
  bool ended = false;
};

TEST(AsyncOperation, StartsPending) {
  AsyncOperation operation;
  EXPECT_FALSE(operation.isDone());
  EXPECT_FALSE(operation.isSuccess());
  EXPECT_FALSE(operation.isFail());
}

// The first two flags are what the updater sets, the last three what the operation must then
// report. Either flag makes it done, and in the "both" case a later failure does not take back the
// success.
struct FlagCase {
  const char* name;
  bool setSuccess, setFail;
  bool done, success, fail;
};

class UpdaterFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(UpdaterFlags, SetTheOperationsFlagsAndOnlyThose) {
  const FlagCase& c = GetParam();
  AsyncOperation operation;
  AsyncOperation::Updater updater(operation);
  if (c.setSuccess) updater.isSuccess(true);
  if (c.setFail) updater.isFail(true);
  EXPECT_EQ(operation.isDone(), c.done);
  EXPECT_EQ(operation.isSuccess(), c.success);
  EXPECT_EQ(operation.isFail(), c.fail);
}

INSTANTIATE_TEST_SUITE_P(AsyncOperation, UpdaterFlags,
                         ::testing::Values(FlagCase{"success", true, false, true, true, false},
                                           FlagCase{"fail", false, true, true, false, true},
                                           FlagCase{"both", true, true, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AsyncOperation, CopiesShareOneRecordAndADoneOperationStaysDone) {
  AsyncOperation operation;
  AsyncOperation copy = operation;
  AsyncOperation::Updater updater(operation);
  updater.isSuccess(true);
  // Setting false after true must be ignored; if it cleared the flag, a finished operation would
  // become pending again for its waiters.
  updater.isSuccess(false);
  EXPECT_TRUE(copy.isSuccess());
  EXPECT_TRUE(copy.isDone());
}

TEST(AsyncOperation, WaitOnADoneOperationEndsOnItsFirstStep) {
  TestApp app;
  Waiter& waiter = app.World().Create("Waiter").Add<Waiter>();
  AsyncOperation operation;
  // A temporary updater is enough, since the result lives in the record shared with the operation.
  AsyncOperation::Updater(operation).isFail(true);
  // No frame is run after this, so the flag can be true below only if StartTask runs the first
  // step itself.
  waiter.StartTask(waiter.WaitFor(operation));
  EXPECT_TRUE(waiter.ended);
}

TEST(AsyncOperation, WaitEndsInTheFrameAfterCompletionEvenWhenTheCallerDroppedTheOperation) {
  TestApp app;
  Waiter& waiter = app.World().Create("Waiter").Add<Waiter>();
  // Optional, because the updater is made from an operation in the inner block but has to outlive
  // it.
  std::optional<AsyncOperation::Updater> updater;
  {
    AsyncOperation operation;
    updater.emplace(operation);
    waiter.StartTask(waiter.WaitFor(operation));
  }
  app.Frames(3);
  EXPECT_FALSE(waiter.ended);
  updater->isSuccess(true);
  app.Frame();
  EXPECT_TRUE(waiter.ended);
}

}  // namespace
