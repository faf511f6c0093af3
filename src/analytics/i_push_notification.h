// IPushNotification: the push-message facet of a backend service. Declared for the backend's surface; no
// service the game uses offers one, so every manager answers none.
#pragma once

namespace velmora {

class IPushNotification {
 public:
  virtual ~IPushNotification() = default;
};

}  // namespace velmora
