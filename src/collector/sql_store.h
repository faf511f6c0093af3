// The part of a store that is the same in SQLite and PostgreSQL: a batch as one transaction of prepared
// inserts, and the dashboard's queries turned into JSON. A database adds the few verbs below.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "collector/store.h"

namespace collector {

class SqlStore : public Store {
 public:
  bool Ingest(const Batch& batch, IngestResult& result, std::string& error) override;
  nlohmann::json Stages() override;
  nlohmann::json Days() override;
  nlohmann::json FailedLandings(int area, int stage) override;
  int64_t EventCount() override;

 protected:
  using Value = std::optional<std::string>;  // none is NULL
  using Row = std::vector<Value>;
  /// BEGIN, COMMIT, ROLLBACK.
  virtual bool Command(const char* sql, std::string& error) = 0;
  /// Runs a write with its values bound (the text holds only placeholders, and its statement is kept for
  /// the next batch of the same size); the rows it returned, or -1 with `error`.
  /// `returned` (if given) gets the first column of each returned row.
  virtual int Run(const std::string& sql, const std::vector<Value>& values, std::string& error,
                  std::vector<std::string>* returned = nullptr) = 0;
  /// Runs a read-only query with bound values; every cell as text.
  virtual std::vector<Row> Query(const char* sql, const std::vector<Value>& values) = 0;

  std::mutex _mutex;  // one connection, many server threads
};

}  // namespace collector
