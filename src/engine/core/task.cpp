#include "engine/core/task.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

#if VELMORA_TASK_TAIL_CALLS
std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) return p.continuation;  // a child hands control straight back to its parent
#else
void Task::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) {
    // The parent may destroy this frame as soon as it runs: nothing here touches `p` after the resume.
    if (!p.startedByParent) p.continuation.resume();
    return;
  }
#endif
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
      Log::Exception(std::string("task ended by exception: ") + e.what());
    } catch (...) {
      Log::Exception("task ended by an unknown exception");
    }
  }
  if (p.record) p.record->End(p.error ? OperationStatus::Failed : OperationStatus::Succeeded);
#if VELMORA_TASK_TAIL_CALLS
  return std::noop_coroutine();
#endif
}

Task& Task::operator=(Task&& o) noexcept {
  if (this != &o) {
    if (_h) _h.destroy();
    _h = o._h;
    o._h = {};
  }
  return *this;
}

Task::~Task() {
  if (_h) _h.destroy();
}

void Task::await_resume() const {
  if (_h && _h.promise().error) std::rethrow_exception(_h.promise().error);
}

Task WaitSeconds(float seconds) {
  double end = Time::GameTimeDouble() + seconds;
  do {
    co_await NextFrame{};
  } while (Time::GameTimeDouble() < end);
}

namespace detail {
void Schedule(TaskQueue queue, std::coroutine_handle<> h, const std::shared_ptr<TaskRecord>& record) {
  World::Current().Schedule(queue, h, record);
}
void ScheduleWhenDone(std::coroutine_handle<> h, const std::shared_ptr<TaskRecord>& record,
                      const std::shared_ptr<TaskRecord>& awaited) {
  World::Current().ScheduleWhenDone(h, record, awaited);
}
}  // namespace detail

}  // namespace engine
