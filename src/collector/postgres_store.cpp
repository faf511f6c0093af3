// PostgreSQL through libpq, for a studio that outgrows one file: the same schema and queries, statements
// prepared once on the connection and run with their values passed apart from the text.
#include <libpq-fe.h>

#include <unordered_map>

#include "collector/sql_store.h"
#include "collector/store_sql.h"

namespace collector {

namespace {

class PostgresStore : public SqlStore {
 public:
  // Also runs after a failed Open: libpq usually hands back a connection object even when it could
  // not connect, and that object still has to be finished.
  ~PostgresStore() override {
    if (_conn) PQfinish(_conn);
  }

  bool Open(const std::string& conninfo, std::string& error) {
    _conn = PQconnectdb(conninfo.c_str());
    if (!_conn || PQstatus(_conn) != CONNECTION_OK) {
      // libpq's message never repeats the password.
      error =
          std::string("cannot connect to PostgreSQL: ") + (_conn ? PQerrorMessage(_conn) : "out of memory");
      return false;
    }
    std::string ignored;
    Command("SET client_min_messages = warning", ignored);  // "already exists" notices on every start
    // The schema runs on every start, so each statement has to bear being repeated on a database
    // that already has it.
    for (const char* statement : sql::kSchema)
      if (!Command(statement, error)) return false;
    return true;
  }

 protected:
  // Needs no branch for a null result: libpq reports its status as a fatal error, and PQclear
  // accepts null.
  bool Command(const char* sql, std::string& error) override {
    PGresult* r = PQexec(_conn, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) error = PQerrorMessage(_conn);
    PQclear(r);
    return ok;
  }

  int Run(const std::string& sql, const std::vector<Value>& values, std::string& error,
          std::vector<std::string>* returned) override {
    // A statement is prepared once per text (a few sizes of batch) and then only run.
    auto [it, added] = _prepared.try_emplace(sql, "velmora_" + std::to_string(_prepared.size()));
    // The name is built from the map's size before the insert: velmora_0, then velmora_1. If
    // preparing fails the entry is erased again, or the next call with this text would take it as
    // prepared and run a name the server does not know.
    if (added) {
      PGresult* r = PQprepare(_conn, it->second.c_str(), sql.c_str(), 0, nullptr);
      const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
      if (!ok) error = std::string("cannot prepare a statement: ") + PQerrorMessage(_conn);
      PQclear(r);
      if (!ok) {
        _prepared.erase(it);
        return -1;
      }
    }
    std::vector<const char*> params = Params(values);
    PGresult* r = PQexecPrepared(_conn, it->second.c_str(), static_cast<int>(params.size()), params.data(),
                                 nullptr, nullptr, 0);
    int rows = -1;
    // A write that returns rows counts those; any other gives the number of rows it touched, which
    // libpq hands over as text. A failure leaves -1, the value Ingest tests for.
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
      rows = PQntuples(r);
      for (int i = 0; returned && i < rows; ++i) returned->emplace_back(PQgetvalue(r, i, 0));
    } else if (PQresultStatus(r) == PGRES_COMMAND_OK)
      rows = std::atoi(PQcmdTuples(r));
    else
      error = PQerrorMessage(_conn);
    PQclear(r);
    return rows;
  }

  std::vector<Row> Query(const char* sql, const std::vector<Value>& values) override {
    std::vector<Row> rows;
    std::vector<const char*> params = Params(values);
    PGresult* r = PQexecParams(_conn, sql, static_cast<int>(params.size()), nullptr, params.data(), nullptr,
                               nullptr, 0);
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
      for (int i = 0; i < PQntuples(r); ++i) {
        Row row;
        for (int c = 0; c < PQnfields(r); ++c) {
          // PQgetvalue gives an empty string for NULL, so NULL has to be asked for first to stay
          // apart from text that really is empty.
          if (PQgetisnull(r, i, c))
            row.emplace_back(std::nullopt);
          else
            row.emplace_back(PQgetvalue(r, i, c));
        }
        rows.push_back(std::move(row));
      }
    }
    PQclear(r);
    return rows;
  }

 private:
  // The pointers borrow the strings in `values`, which must stay alive and unchanged until libpq
  // has run the statement. A null pointer is sent as NULL; no lengths are passed, so each text
  // ends at its first zero byte.
  static std::vector<const char*> Params(const std::vector<Value>& values) {
    std::vector<const char*> params;
    for (const Value& v : values) params.push_back(v ? v->c_str() : nullptr);
    return params;
  }

  PGconn* _conn = nullptr;
  std::unordered_map<std::string, std::string> _prepared;  // text → statement name
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& conninfo, std::string& error) {
  auto store = std::make_unique<PostgresStore>();
  // Returning here destroys the store, which closes the connection; `error` already holds the
  // reason.
  if (!store->Open(conninfo, error)) return nullptr;
  return store;
}

}  // namespace collector
