// Where the collector keeps events: SQLite (one file, the default) or PostgreSQL, with the same schema and
// the same queries. A batch goes in as one transaction, so a failure stores none of it; an event already
// held, by (install, sequence number), is counted as a duplicate and left as it was. Every statement is
// prepared with its values bound, never spliced into the text. Calls may come from several server threads;
// each store serialises them on its one connection.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "collector/event_batch.h"

namespace collector {

struct IngestResult {
  int accepted = 0;
  int duplicates = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  /// Stores a checked batch; false with `error` when the database failed (nothing of the batch is kept).
  virtual bool Ingest(const Batch& batch, IngestResult& result, std::string& error) = 0;
  /// Per stage: starts, clears, failures, quits (and how they left), retries before the first clear,
  /// launches and seconds per clear, stars (apples of clears, at most 3) and where players stopped.
  virtual nlohmann::json Stages() = 0;
  /// Per UTC day: attempts, clears, failures, quits and installs seen.
  virtual nlohmann::json Days() = 0;
  /// The failed attempts' last landings on one stage, counted in half-unit cells.
  virtual nlohmann::json FailedLandings(int area, int stage) = 0;
  virtual int64_t EventCount() = 0;
};

/// "sqlite:PATH" or "postgresql://…" (also "postgres://…" and libpq's key=value form after "postgresql:").
std::unique_ptr<Store> OpenStore(const std::string& address, std::string& error);
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string& error);
std::unique_ptr<Store> OpenPostgresStore(const std::string& conninfo, std::string& error);

}  // namespace collector
