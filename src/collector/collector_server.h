// The collector's HTTP side, on cpp-httplib: POST /v1/events for the games, the dashboard page and its JSON
// queries for the studio. The read side wants `Authorization: Bearer TOKEN`; with no token configured it
// stays closed. Owned by main (or a test), which gives it the store; Listen blocks until Stop.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "collector/rate_limit.h"
#include "collector/store.h"

namespace httplib {
class Server;
}

namespace collector {

struct ServerOptions {
  std::string token;                 // the read side's token; empty closes it
  std::vector<std::string> origins;  // page origins allowed to post across origins
  double batchesPerMinute = 60;      // per install
  double burst = 120;
  nlohmann::json geometry = nlohmann::json::array();  // the stages, for the dashboard
};

class CollectorServer {
 public:
  CollectorServer(Store& store, ServerOptions options);
  ~CollectorServer();

  /// Binds `host`:`port` (0 picks a free port); false when it cannot.
  bool Bind(const std::string& host, int port);
  int Port() const { return _port; }
  /// Serves until Stop (from another thread or a signal).
  void Listen();
  void Stop();
  /// Whether Listen has begun serving (a Stop before that would be lost).
  bool Running() const;

 private:
  void Routes();

  Store& _store;
  ServerOptions _options;
  RateLimit _rate;
  std::unique_ptr<httplib::Server> _server;
  int _port = 0;
};

/// The dashboard's files, built into the program: path → (content type, bytes).
struct DashboardFile {
  const char* path;
  const char* type;
  const unsigned char* data;
  size_t size;
};
extern const DashboardFile kDashboardFiles[];
extern const size_t kDashboardFileCount;

}  // namespace collector
