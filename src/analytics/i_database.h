// IDatabase: the remote-storage facet of a backend service. Declared for the backend's surface; no service
// the game uses offers one, so every manager answers none.
#pragma once

namespace velmora {

class IDatabase {
 public:
  virtual ~IDatabase() = default;
};

}  // namespace velmora
