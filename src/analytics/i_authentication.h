// IAuthentication: the sign-in facet of a backend service. Declared so that callers can ask a manager for it;
// no service the game uses offers one, so every manager answers none.
#pragma once

namespace velmora {

class IAuthentication {
 public:
  virtual ~IAuthentication() = default;
};

}  // namespace velmora
