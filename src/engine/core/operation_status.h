// OperationStatus: how an operation the engine carries over several frames stands (a task, a scene load).
// Exactly one of the four at any time, so an operation can never read as both finished well and failed.
#pragma once

namespace engine {

enum class OperationStatus {
  Pending,    // still running, or waiting to
  Succeeded,  // ran to its end
  Failed,     // ended by an error: an exception left the task, the scene could not be read
  Cancelled,  // ended from outside before its end: its component was destroyed
};

constexpr bool IsFinished(OperationStatus status) { return status != OperationStatus::Pending; }

}  // namespace engine
