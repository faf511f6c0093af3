// What the collector tests share: a real collector on 127.0.0.1 (a free port) over a store of the test's
// choosing, a throwaway PostgreSQL cluster started the way scripts/collector starts one, and game batches.
#pragma once

#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "collector/collector_server.h"
#include "collector/store.h"

namespace collector_test {

/// Forwards to a store and counts what it was sent twice: a test can then say "nothing arrived twice".
class CountingStore : public collector::Store {
 public:
  explicit CountingStore(std::unique_ptr<collector::Store> inner) : _inner(std::move(inner)) {}
  bool Ingest(const collector::Batch& b, collector::IngestResult& r, std::string& e) override {
    const bool ok = _inner->Ingest(b, r, e);
    if (ok) duplicates += r.duplicates;
    return ok;
  }
  nlohmann::json Stages() override { return _inner->Stages(); }
  nlohmann::json Days() override { return _inner->Days(); }
  nlohmann::json FailedLandings(int a, int s) override { return _inner->FailedLandings(a, s); }
  int64_t EventCount() override { return _inner->EventCount(); }
  std::atomic<int> duplicates{0};

 private:
  std::unique_ptr<collector::Store> _inner;
};

/// A collector serving on its own thread until destroyed. `port` 0 picks a free one.
class RunningCollector {
 public:
  RunningCollector(collector::Store& store, collector::ServerOptions options = {}, int port = 0)
      : _server(store, std::move(options)) {
    bound = _server.Bind("127.0.0.1", port);
    if (!bound) return;
    _thread = std::thread([this] { _server.Listen(); });
    while (!_server.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~RunningCollector() {
    _server.Stop();
    if (_thread.joinable()) _thread.join();
  }
  int Port() const { return _server.Port(); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port()) + "/v1/events"; }
  bool bound = false;

 private:
  collector::CollectorServer _server;
  std::thread _thread;
};

/// A PostgreSQL cluster in a temporary folder, on a Unix socket there only; stopped and removed at the end.
class ThrowawayPostgres {
 public:
  ThrowawayPostgres() {
    char pattern[] = "/tmp/velmora-pg-XXXXXX";
    if (!mkdtemp(pattern)) return;
    _dir = pattern;
    const std::string cmd = std::string(VELMORA_SOURCE_DIR) + "/scripts/throwaway-postgres start " + _dir;
    FILE* out = popen(cmd.c_str(), "r");
    if (!out) return;
    char line[512];
    while (std::fgets(line, sizeof line, out)) url = line;
    if (pclose(out) != 0) url.clear();
    while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) url.pop_back();
  }
  ~ThrowawayPostgres() {
    if (_dir.empty()) return;
    std::system(
        (std::string(VELMORA_SOURCE_DIR) + "/scripts/throwaway-postgres stop " + _dir + " >/dev/null 2>&1")
            .c_str());
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
  std::string url;  // empty when the cluster did not start

 private:
  std::string _dir;
};

inline nlohmann::json Event(int64_t seq, const std::string& name, nlohmann::json params,
                            const std::string& time = "2027-01-02T10:00:00.000Z") {
  return {{"seq", seq}, {"time", time}, {"session", "5e55105e55105e55"}, {"name", name}, {"params", params}};
}

inline nlohmann::json Attempt(int64_t seq, int stage, const std::string& result, int launches, int apples,
                              nlohmann::json landings, const std::string& quit = "",
                              const std::string& time = "2027-01-02T10:00:00.000Z") {
  nlohmann::json p{{"area", 1},        {"stage", stage}, {"result", result}, {"launches", launches},
                   {"apples", apples}, {"life", 40.0},   {"seconds", 12.5},  {"landings", landings}};
  if (!quit.empty()) p["quit"] = quit;
  return Event(seq, "attempt_end", p, time);
}

inline nlohmann::json Batch(const std::string& install, nlohmann::json events) {
  return {{"install", install}, {"session", "5e55105e55105e55"},
          {"build", "1.0.0"},   {"platform", "linux"},
          {"dropped", 0},       {"events", events}};
}

}  // namespace collector_test
