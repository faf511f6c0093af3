/*
 * Each start hands its caller an operation at once and leaves a task to settle it; the analytics
 * task waits for the manager's task first.
 */
#include "analytics/analytics_wrapper.h"

namespace velmora {

AsyncOperation AnalyticsWrapper::ManagerInitializeAsync() {
  AsyncOperation operation;
  StartTask(_ManagerInitializeAsync(operation));
  return operation;
}

AsyncOperation AnalyticsWrapper::AnalyticsInitialize() {
  AsyncOperation operation;
  StartTask(_AnalyticsInitialize(operation));
  return operation;
}

engine::Task AnalyticsWrapper::_AnalyticsInitialize(AsyncOperation operation) {
  AsyncOperation::Updater updater(operation);
  if (!isManagerInitialized) {
    AsyncOperation managerOperation = ManagerInitializeAsync();
    co_await managerOperation.Wait();
    if (managerOperation.isFail()) {
      updater.isFail(true);
      co_return;
    }
  }
  // Tested after the wait, so of two overlapping calls the first to resume starts analytics and
  // the second skips it.
  if (!isAnalyticsInitialized) {
    StartAnalytics();
    isAnalyticsInitialized = true;
  }
  updater.isSuccess(true);
}

}  // namespace velmora
