// Resumable tasks: C++20 coroutines that a component runs over several frames.
//
//   Task Blink() { while (true) { Toggle(); co_await engine::NextFrame{}; } }
//   StartTask(Blink());                 // runs up to the first co_await before returning
//
// `co_await NextFrame{}` resumes next frame after the frame hooks; `co_await EndOfFrame{}` after drawing;
// `co_await SomeTask()` runs that task inline and resumes the moment it ends; `co_await handle` waits for a
// task started elsewhere (checked once a frame). A task ends when it returns, when its component is
// destroyed, or when an exception leaves it (logged at exception level; an awaited child rethrows into its
// parent).
#pragma once

#include <coroutine>
#include <exception>
#include <memory>

#include "engine/core/operation_status.h"

// Symmetric transfer (an await_suspend that returns the coroutine to run next) relies on guaranteed tail
// calls. WebAssembly without the tail-call extension (older browsers) has none, so there a child task runs
// from inside its parent's await_suspend, and a child that finishes in a later frame resumes its parent
// itself; the stack then grows with the nesting of tasks, never with the number of awaits.
#ifndef VELMORA_TASK_TAIL_CALLS
#if defined(__wasm__) && !defined(__wasm_tail_call__)
#define VELMORA_TASK_TAIL_CALLS 0
#else
#define VELMORA_TASK_TAIL_CALLS 1
#endif
#endif

namespace engine {

class Component;

namespace detail {
struct TaskRecord {
  OperationStatus status = OperationStatus::Pending;
  /// Ends the task's status once; a later end (a cancel after a failure) changes nothing.
  void End(OperationStatus how) {
    if (status == OperationStatus::Pending) status = how;
  }
};
}  // namespace detail

/// Observes a started task. Done once the task has ended for any reason; Status says which.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<detail::TaskRecord> r) : _record(std::move(r)) {}
  bool Done() const { return !_record || IsFinished(_record->status); }
  /// Cancelled for a handle that never had a task.
  OperationStatus Status() const { return _record ? _record->status : OperationStatus::Cancelled; }
  bool Valid() const { return _record != nullptr; }
  const std::shared_ptr<detail::TaskRecord>& Record() const { return _record; }

  bool await_ready() const noexcept { return Done(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const;
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<detail::TaskRecord> _record;
};

class [[nodiscard]] Task {
 public:
  struct promise_type {
    std::shared_ptr<detail::TaskRecord> record;  // shared by a root task and the children it awaits
    std::coroutine_handle<> continuation;        // the parent awaiting this task, if any
    std::exception_ptr error;
#if !VELMORA_TASK_TAIL_CALLS
    bool startedByParent = false;  // inside the parent's await_suspend, which resumes the parent itself
#endif

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
#if VELMORA_TASK_TAIL_CALLS
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
#else
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
#endif
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  Task(Task&& o) noexcept : _h(o._h) { o._h = {}; }
  Task& operator=(Task&& o) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  bool Valid() const { return static_cast<bool>(_h); }
  bool Done() const { return !_h || _h.done(); }

  // Awaiting a task runs it as a child of the awaiting task.
  bool await_ready() const noexcept { return !_h || _h.done(); }
#if VELMORA_TASK_TAIL_CALLS
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    _h.promise().record = parent.promise().record;
    _h.promise().continuation = parent;
    return _h;
  }
#else
  template <class P>
  bool await_suspend(std::coroutine_handle<P> parent) noexcept {
    _h.promise().record = parent.promise().record;
    _h.promise().continuation = parent;
    _h.promise().startedByParent = true;
    _h.resume();
    _h.promise().startedByParent = false;
    return !_h.done();  // a child that already ended lets the parent go on at once, without a nested resume
  }
#endif
  void await_resume() const;

 private:
  friend class Component;
  friend class World;
  explicit Task(Handle h) : _h(h) {}
  Handle _h;
};

namespace detail {
enum class TaskQueue { NextFrame, EndOfFrame };
void Schedule(TaskQueue queue, std::coroutine_handle<> h, const std::shared_ptr<TaskRecord>& record);
void ScheduleWhenDone(std::coroutine_handle<> h, const std::shared_ptr<TaskRecord>& record,
                      const std::shared_ptr<TaskRecord>& awaited);
}  // namespace detail

/// Resume next frame, after the frame hooks.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const {
    detail::Schedule(detail::TaskQueue::NextFrame, h, h.promise().record);
  }
  void await_resume() const noexcept {}
};

/// Resume this frame, after drawing.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const {
    detail::Schedule(detail::TaskQueue::EndOfFrame, h, h.promise().record);
  }
  void await_resume() const noexcept {}
};

template <class P>
void TaskHandle::await_suspend(std::coroutine_handle<P> h) const {
  detail::ScheduleWhenDone(h, h.promise().record, _record);
}

/// Waits `seconds` of scaled game time (at least one frame).
Task WaitSeconds(float seconds);

}  // namespace engine
