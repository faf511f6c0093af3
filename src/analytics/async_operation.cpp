/*
 * Polls an operation's shared record, yielding a frame between checks until either flag is set.
 */
#include "analytics/async_operation.h"

namespace velmora {

engine::Task AsyncOperation::Wait() const { return WaitFor(_state); }

engine::Task AsyncOperation::WaitFor(std::shared_ptr<const State> state) {
  while (!(state->success || state->fail)) co_await engine::NextFrame{};
}

}  // namespace velmora
