// What a game sends to POST /v1/events, read and checked in full before anything is stored: a batch that
// fails any check is refused whole with the reason. The reader is the collector's face to the network, so it
// takes any bytes (the fuzz target feeds it garbage) and answers with a batch or a reason, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace collector {

inline constexpr size_t kMaxRequestBytes = 256 * 1024;
inline constexpr size_t kMaxEventBytes = 8 * 1024;
inline constexpr size_t kMaxEvents = 100;
inline constexpr size_t kMaxLandings = 64;

/// One attempt's end, from an "attempt_end" event.
struct AttemptRecord {
  int area = 0, stage = 0;
  std::string result;  // clear, failure, quit
  std::string quit;    // for a quit: title, stages, retry, closed
  int launches = 0, apples = 0;
  double life = 0, seconds = 0;
  std::vector<std::pair<double, double>> landings;
};

struct Event {
  int64_t seq = 0;
  std::string time;  // UTC, as the game wrote it
  std::string day;   // its date, YYYY-MM-DD
  std::string session;
  std::string name;
  std::string params;  // the parameters as compact JSON
  /// Filled for attempt_start (area, stage only) and attempt_end.
  std::optional<AttemptRecord> attempt;
};

struct Batch {
  std::string install;
  std::string build;
  std::string platform;
  int64_t dropped = 0;
  std::vector<Event> events;
};

/// Reads `body` into `out`; false with `error` set to the first reason it cannot be stored.
bool ReadBatch(std::string_view body, Batch& out, std::string& error);

}  // namespace collector
