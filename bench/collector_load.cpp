// The collector under load: 1 million events from 10,000 simulated installs posted over HTTP on 127.0.0.1 by
// four senders, into SQLite and into a PostgreSQL cluster this program starts, then the dashboard's queries.
// Each install sends one batch of 100 events (50 attempts over the 15 stages, starts and ends), as a game
// catching up would. Counters: events/s ingested and each query's time in ms.
//   bench_collector_load [--benchmark_filter=sqlite]   (VELMORA_LOAD_INSTALLS=N scales it down)
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "collector/collector_fixture.h"

namespace {

using nlohmann::json;

// Unset means 10,000. atoi gives 0 for text that isn't a number, and the floor of 1 turns that or
// a negative value into a single install.
int Installs() {
  const char* n = std::getenv("VELMORA_LOAD_INSTALLS");
  return n ? std::max(1, std::atoi(n)) : 10000;
}

std::string InstallId(int i) {
  // 32 hex digits plus the terminating null. Counting from i + 1 keeps install 0 from getting an
  // id of all zeros.
  char id[33];
  std::snprintf(id, sizeof id, "%032x", i + 1);
  return id;
}

// 50 attempts: players move on after a clear, and fail more on later stages.
std::string InstallBatch(int install) {
  // Seeding with the install number makes a batch the same whichever sender builds it, so both
  // stores are sent the same events.
  std::mt19937 random(static_cast<unsigned>(install));
  std::uniform_real_distribution<double> u(0, 1);
  json events = json::array();
  int stage = 1, seq = 0;
  char time[32];
  for (int attempt = 0; attempt < 50; ++attempt) {
    // Ten attempts a day over five days, wrapping after the 28th: install 26 plays on days 27, 28,
    // 1, 2 and 3, so its times step back while seq keeps rising.
    const int day = 1 + (install + attempt / 10) % 28;
    std::snprintf(time, sizeof time, "2027-02-%02dT%02d:%02d:00.000Z", day, attempt % 24, install % 60);
    events.push_back({{"seq", ++seq},
                      {"time", time},
                      {"session", "5e55105e55105e55"},
                      {"name", "attempt_start"},
                      {"params", {{"area", 1}, {"stage", stage}}}});
    const double roll = u(random);
    // The chance of a clear falls from 0.53 on stage 1 to 0.25 on stage 15; quits stay at 0.1 and
    // failures take the rest.
    const char* result = roll < 0.55 - stage * 0.02 ? "clear" : roll < 0.9 ? "failure" : "quit";
    json landings = json::array();
    const int launches = 1 + static_cast<int>(u(random) * 5);
    for (int l = 0; l < launches; ++l) landings.push_back({u(random) * 40 - 5, u(random) * 6 - 2});
    json params{{"area", 1},
                {"stage", stage},
                {"result", result},
                {"launches", launches},
                {"apples", launches % 4},
                {"life", 50.0},
                {"seconds", 5 + u(random) * 60},
                {"landings", landings}};
    if (std::string(result) == "quit") params["quit"] = attempt % 2 ? "title" : "retry";
    events.push_back({{"seq", ++seq},
                      {"time", time},
                      {"session", "5e55105e55105e55"},
                      {"name", "attempt_end"},
                      {"params", params}});
    // Moves on only after the end event is stored, so an attempt's start and end name the same
    // stage.
    if (std::string(result) == "clear" && stage < 15) ++stage;
  }
  return json{{"install", InstallId(install)},
              {"build", "1.0.0"},
              {"platform", "linux"},
              {"dropped", 0},
              {"events", events}}
      .dump();
}

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void Load(benchmark::State& state, const std::string& kind) {
  // mkdtemp writes the folder's name over the X's, so this has to be a writable array.
  char pattern[] = "/tmp/velmora-load-XXXXXX";
  if (!mkdtemp(pattern)) return state.SkipWithError("no temporary folder");
  const std::string dir = pattern;
  // Declared ahead of the cluster, the store and the server, so it is destroyed after them and the
  // folder goes last, on early returns too.
  struct Remove {
    std::string dir;
    ~Remove() { std::filesystem::remove_all(dir); }
  } remove{dir};
  std::unique_ptr<collector_test::ThrowawayPostgres> postgres;
  std::string address = "sqlite:" + dir + "/events.db";
  if (kind == "postgresql") {
    postgres = std::make_unique<collector_test::ThrowawayPostgres>();
    if (postgres->url.empty()) return state.SkipWithError("the throwaway PostgreSQL cluster did not start");
    address = postgres->url;
  }
  std::string error;
  std::unique_ptr<collector::Store> store = collector::OpenStore(address, error);
  if (!store) return state.SkipWithError(error.c_str());
  collector::ServerOptions options;
  options.token = "bench";
  collector_test::RunningCollector server(*store, options);

  const int installs = Installs();
  for (auto _ : state) {
    // Shared by the four senders: next++ hands each install to exactly one of them, and refused
    // counts batches, not events.
    std::atomic<int> next{0}, refused{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
      senders.emplace_back([&] {
        httplib::Client client("127.0.0.1", server.Port());
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        for (int i = next++; i < installs; i = next++) {
          httplib::Result r = client.Post("/v1/events", InstallBatch(i), "application/json");
          if (!r || r->status != 200) ++refused;
        }
      });
    // The threads hold references to this iteration's locals, so they must end before those go;
    // the clock is read once the last batch is answered.
    for (std::thread& s : senders) s.join();
    const double seconds = Ms(std::chrono::steady_clock::now() - start) / 1000;
    // Counts what the store holds, so refused batches don't raise the rate. The time was taken
    // before this query runs.
    state.counters["events_per_s"] = static_cast<double>(store->EventCount()) / seconds;
    state.counters["events"] = static_cast<double>(store->EventCount());
    state.counters["refused"] = refused.load();

    httplib::Client reader("127.0.0.1", server.Port());
    // Must match options.token above.
    const httplib::Headers token{{"Authorization", "Bearer bench"}};
    for (const char* path : {"/v1/stages", "/v1/days", "/v1/landings?area=1&stage=5"}) {
      const auto t0 = std::chrono::steady_clock::now();
      httplib::Result r = reader.Get(path, token);
      const double ms = Ms(std::chrono::steady_clock::now() - t0);
      if (!r || r->status != 200) return state.SkipWithError(path);
      // Skips "/v1/" and keeps up to eight characters, which also cuts the query string:
      // "/v1/landings?area=1&stage=5" becomes "landings_ms".
      state.counters[std::string(path).substr(4, 8) + "_ms"] = ms;
    }
  }
}

}  // namespace

// One iteration, as the store is opened once outside the loop and its total is divided by a single
// iteration's time. Real time, because the sending happens in threads other than the benchmark's
// own.
BENCHMARK_CAPTURE(Load, sqlite, std::string("sqlite"))
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Load, postgresql, std::string("postgresql"))
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

BENCHMARK_MAIN();
