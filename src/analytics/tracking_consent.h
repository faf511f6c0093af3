// TrackingConsent: asks the operating system for the user's permission to track them, where it requires one.
// A desktop (and Android) never asks. The answer may come later, from the system: a caller's callback should
// only set a flag that its task reads on the next frame.
//
//   if (TrackingConsent::IsTrackingAuthorizationRequired()) {
//     auto answered = std::make_shared<bool>(false);
//     TrackingConsent::RequestTrackingAuthorization([answered](int32_t) { *answered = true; });
//     while (!*answered) co_await engine::NextFrame{};
//   }
#pragma once

#include <cstdint>
#include <functional>

namespace velmora {

class TrackingConsent {
 public:
  TrackingConsent() = delete;

  static bool IsTrackingAuthorizationRequired();
  /// Asks and reports the platform's status code through `onComplete`. Where nothing is asked, a given
  /// callback is called before this returns with -1, and an empty one is ignored.
  static void RequestTrackingAuthorization(std::function<void(int32_t status)> onComplete = {});
};

}  // namespace velmora
