// SQLite: one file, nothing to set up. Write-ahead logging lets the dashboard read while batches are written;
// FULL sync because an acknowledged batch is deleted by the game: it must be on disk before the answer
// leaves.
#include <sqlite3.h>

#include <unordered_map>

#include "collector/sql_store.h"
#include "collector/store_sql.h"

namespace collector {

namespace {

class SqliteStore : public SqlStore {
 public:
  ~SqliteStore() override {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [sql, s] : _statements) sqlite3_finalize(s);
    if (_db) sqlite3_close(_db);
  }

  // After a failure the handle may still be set, since SQLite usually gives one even when opening
  // fails; the destructor closes it.
  bool Open(const std::string& path, std::string& error) {
    if (sqlite3_open_v2(path.c_str(), &_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
      error = "cannot open " + path + ": " + (_db ? sqlite3_errmsg(_db) : "out of memory");
      return false;
    }
    sqlite3_busy_timeout(_db, 5000);
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"})
      if (!Command(pragma, error)) return false;
    for (const char* statement : sql::kSchema)
      if (!Command(statement, error)) return false;
    return true;
  }

 protected:
  bool Command(const char* sql, std::string& error) override {
    char* message = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // The message is allocated by SQLite, so it is copied into `error` before being freed; freeing
    // null does nothing.
    error = message ? message : "database error";
    sqlite3_free(message);
    return false;
  }

  // Returns the number of rows handed back, not rows changed: a write that returns none gives 0
  // even when it stored something. Callers may therefore rely on the count only for a returning
  // statement, and otherwise only on its sign.
  int Run(const std::string& sql, const std::vector<Value>& values, std::string& error,
          std::vector<std::string>* returned) override {
    // A reference into the map, so preparing through &st fills the cache entry itself. A failed
    // prepare erases the entry, and st must not be used after that.
    sqlite3_stmt*& st = _statements[sql];
    if (!st &&
        sqlite3_prepare_v2(_db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
      error = std::string("cannot prepare a statement: ") + sqlite3_errmsg(_db);
      _statements.erase(sql);
      return -1;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    Bind(st, values);
    int rows = 0, step = 0;
    while ((step = sqlite3_step(st)) == SQLITE_ROW) {
      ++rows;
      if (returned) returned->emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    // Reset at once, not just before the next use: a statement left in the middle of its rows
    // would keep its hold on the database. The error text is still there afterwards, because reset
    // repeats the failure of the last step.
    sqlite3_reset(st);
    if (step != SQLITE_DONE) {
      error = sqlite3_errmsg(_db);
      return -1;
    }
    return rows;
  }

  std::vector<Row> Query(const char* sql, const std::vector<Value>& values) override {
    std::vector<Row> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(_db, sql, -1, &st, nullptr) != SQLITE_OK) return rows;
    Bind(st, values);
    while (sqlite3_step(st) == SQLITE_ROW) {
      Row row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        // The type is asked before the text, since reading a number as text may convert the cell
        // and leave its type undefined.
        if (sqlite3_column_type(st, c) == SQLITE_NULL)
          row.emplace_back(std::nullopt);
        else
          row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
  }

 private:
  static void Bind(sqlite3_stmt* st, const std::vector<Value>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
      // SQLite counts parameters from 1, the vector from 0. SQLITE_TRANSIENT makes it copy the
      // text, so `values` need not outlive the call.
      const int at = static_cast<int>(i) + 1;
      if (values[i])
        sqlite3_bind_text(st, at, values[i]->data(), static_cast<int>(values[i]->size()), SQLITE_TRANSIENT);
      else
        sqlite3_bind_null(st, at);
    }
  }

  sqlite3* _db = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> _statements;  // by text: a few sizes of batch
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string& error) {
  auto store = std::make_unique<SqliteStore>();
  if (!store->Open(path, error)) return nullptr;
  return store;
}

// Chooses the database by prefix. "sqlite:events.db" opens the file events.db; a postgres URL is
// passed on whole, because libpq reads the scheme itself. The bare "postgresql:" form must be
// tested after the URL, which starts the same way: "postgresql:host=db dbname=play" passes on
// "host=db dbname=play".
std::unique_ptr<Store> OpenStore(const std::string& address, std::string& error) {
  if (address.rfind("sqlite:", 0) == 0) return OpenSqliteStore(address.substr(7), error);
  if (address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0)
    return OpenPostgresStore(address, error);
  if (address.rfind("postgresql:", 0) == 0) return OpenPostgresStore(address.substr(11), error);
  error = "--store: expected sqlite:PATH or postgresql://…, got \"" + address + "\"";
  return nullptr;
}

}  // namespace collector
