// AsyncOperation: the completion record of a piece of work that runs over several frames (a service start).
// The producer hands the operation to its caller and keeps an Updater, so only the producer can complete it.
// An AsyncOperation is a handle: copies share one record, so a caller may keep or drop it freely.
//
//   AsyncOperation op = manager.InitializeAsync();
//   co_await op.Wait();                          // or: while (!op.isDone()) co_await engine::NextFrame{};
//   engine::Log::Info(op.isSuccess() ? "up" : "down");
#pragma once

#include <memory>

#include "engine/core/task.h"

namespace velmora {

class AsyncOperation {
 public:
  /// A new, pending operation (neither flag set).
  AsyncOperation() : _state(std::make_shared<State>()) {}

  bool isSuccess() const { return _state->success; }
  bool isFail() const { return _state->fail; }
  /// Succeeded or failed. The flags are independent: both may be set, and a done operation stays done.
  bool isDone() const { return _state->success || _state->fail; }

  /// A task that ends once the operation is done: it checks first, so on a done operation it ends at once,
  /// then again after each frame. It holds the record, so it is safe to drop the operation while it runs.
  engine::Task Wait() const;

  /// The producer's side: completes an operation of type TAsyncOperation (AsyncOperation or a derived type).
  /// Setting a flag to false leaves it as it is: nothing takes a done operation back to pending.
  template <class TAsyncOperation>
  class UpdaterOf {
   public:
    void isSuccess(bool value) { operation._state->success |= value; }
    void isFail(bool value) { operation._state->fail |= value; }

   protected:
    explicit UpdaterOf(TAsyncOperation op) : operation(std::move(op)) {}
    ~UpdaterOf() = default;

    TAsyncOperation operation;
  };
  class Updater;

 private:
  struct State {
    bool success = false;
    bool fail = false;
  };
  static engine::Task WaitFor(std::shared_ptr<const State> state);

  std::shared_ptr<State> _state;
};

/// The updater of a plain AsyncOperation.
class AsyncOperation::Updater final : public AsyncOperation::UpdaterOf<AsyncOperation> {
 public:
  explicit Updater(AsyncOperation op) : UpdaterOf(std::move(op)) {}
};

}  // namespace velmora
