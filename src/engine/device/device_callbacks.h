// Answers from the operating system and from service SDKs arrive on the frame loop: a device service posts
// the callback here and App::RunFrame delivers it at the start of the next frame, right after input. A task
// that waits for such an answer therefore resumes in the frame after the one that asked.
#pragma once

#include <functional>
#include <vector>

namespace engine {

class DeviceCallbacks {
 public:
  /// Queues `callback` for the start of the next frame.
  static void Post(std::function<void()> callback);
  /// Runs the callbacks queued before this call; those they post wait for the next frame. Called by RunFrame.
  static void Deliver();
  static size_t Pending();
};

}  // namespace engine
