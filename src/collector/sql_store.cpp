/*
 * Turns a batch into rows written in one transaction, and turns query results into the JSON the
 * dashboard reads. Ingest flattens the events into lists of text values, inserts them, and uses
 * the sequence numbers the insert returns to decide which attempts may change the per-stage and
 * per-install summaries. The readers run fixed queries through Query and convert the text cells
 * with the small helpers at the top. All of them hold the same mutex for their whole database
 * work, because the database verbs share one connection and do no locking themselves.
 */
#include "collector/sql_store.h"

#include <map>
#include <set>
#include <utility>

#include "collector/store_sql.h"

namespace collector {

namespace {

// A NULL cell becomes 0 here and in Whole; RealOrNull keeps it as null, for averages where "no
// data" must not look like zero. Text that is not a number throws.
double Real(const std::optional<std::string>& v) { return v ? std::stod(*v) : 0; }
int64_t Whole(const std::optional<std::string>& v) { return v ? std::stoll(*v) : 0; }
nlohmann::json RealOrNull(const std::optional<std::string>& v) {
  return v ? nlohmann::json(std::stod(*v)) : nlohmann::json(nullptr);
}
// 17 significant digits bring a double back exactly when read again: 0.1 is written as
// 0.10000000000000001. The longest result, about 24 characters, fits the buffer.
std::string Text(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

}  // namespace

namespace {

// "head ($1, $2), ($3, $4) tail" for `rows` rows of `columns` values.
std::string Rows(const char* head, int columns, size_t rows, const char* tail) {
  std::string sql = head;
  int n = 0;
  for (size_t r = 0; r < rows; ++r) {
    sql += r ? ", (" : "(";
    // The numbers run on across rows, so `values` must be one flat list in row order. Counting up
    // from 1 also suits both databases: PostgreSQL goes by the number after the $, SQLite by the
    // order in which the names first appear.
    for (int c = 0; c < columns; ++c) sql += (c ? ", $" : "$") + std::to_string(++n);
    sql += ')';
  }
  return sql + tail;
}

}  // namespace

// Stores the batch whole or not at all. The value lists are built before the lock is taken, so
// other threads wait only for the database work. The order of values in each list has to match the
// columns named in store_sql.h, since they are bound by position alone.
bool SqlStore::Ingest(const Batch& batch, IngestResult& result, std::string& error) {
  std::vector<Value> events, starts, attempts;
  size_t startRows = 0, attemptRows = 0;
  for (const Event& e : batch.events) {
    const std::string seq = std::to_string(e.seq);
    for (const Value& v : {Value(batch.install), Value(seq), Value(e.session), Value(e.time), Value(e.day),
                           Value(batch.build), Value(batch.platform), Value(e.name), Value(e.params)})
      events.push_back(v);
    if (!e.attempt) continue;
    const AttemptRecord& a = *e.attempt;
    // A start carries only area and stage, so it goes to its own table and skips the outcome
    // fields below.
    if (e.name == "attempt_start") {
      ++startRows;
      for (const Value& v : {Value(batch.install), Value(seq), Value(e.day), Value(std::to_string(a.area)),
                             Value(std::to_string(a.stage))})
        starts.push_back(v);
      continue;
    }
    ++attemptRows;
    Value x, y;
    // Only the last landing is kept with the attempt, as the place where it ended; with no
    // landings both coordinates stay NULL, not 0, which would be a real position.
    if (!a.landings.empty()) {
      x = Text(a.landings.back().first);
      y = Text(a.landings.back().second);
    }
    for (const Value& v :
         {Value(batch.install), Value(seq), Value(e.day), Value(std::to_string(a.area)),
          Value(std::to_string(a.stage)), Value(a.result), Value(a.quit), Value(std::to_string(a.launches)),
          Value(std::to_string(a.apples)), Value(Text(a.life)), Value(Text(a.seconds)), x, y})
      attempts.push_back(v);
  }

  std::lock_guard<std::mutex> lock(_mutex);
  result = {};
  if (!Command("BEGIN", error)) return false;
  // The rollback's own message goes to `ignored`, so the caller still sees the error that caused
  // it.
  auto fail = [&] {
    std::string ignored;
    Command("ROLLBACK", ignored);
    result = {};
    return false;
  };
  // A duplicate event is a duplicate attempt too (same install and number), so those tables keep their
  // first row the same way.
  std::vector<std::string> fresh;
  // `fresh` receives the sequence numbers of the rows really inserted, and the return value is
  // their count.
  const int added = Run(Rows(sql::kInsertEvents, sql::kEventColumns, batch.events.size(), sql::kReturnNew),
                        events, error, &fresh);
  if (added < 0) return fail();
  if (startRows &&
      Run(Rows(sql::kInsertStarts, sql::kStartColumns, startRows, sql::kKeepFirst), starts, error) < 0)
    return fail();
  if (attemptRows && Run(Rows(sql::kInsertAttempts, sql::kAttemptColumns, attemptRows, sql::kKeepFirst),
                         attempts, error) < 0)
    return fail();
  // The summaries learn only from attempts new to the store, in the order the game made them.
  const std::set<std::string> isNew(fresh.begin(), fresh.end());
  // Counts attempts up to the first clear of each stage within this batch: failure, quit, clear,
  // failure gives (2, true), as the last failure comes after the clear. This relies on
  // batch.events being in playing order.
  std::map<std::pair<int, int>, std::pair<int, bool>> progress;  // stage -> (before the first clear, cleared)
  const Event* latest = nullptr;
  for (const Event& e : batch.events) {
    if (e.name != "attempt_end" || !e.attempt || !isNew.count(std::to_string(e.seq))) continue;
    auto& [before, cleared] = progress[{e.attempt->area, e.attempt->stage}];
    if (!cleared && e.attempt->result == "clear")
      cleared = true;
    else if (!cleared)
      ++before;
    // Chosen by sequence number, not by position in the batch.
    if (!latest || e.seq > latest->seq) latest = &e;
  }
  if (!progress.empty()) {
    std::vector<Value> rows;
    for (const auto& [stage, p] : progress)
      for (const Value& v :
           {Value(batch.install), Value(std::to_string(stage.first)), Value(std::to_string(stage.second)),
            Value(std::to_string(p.first)), Value(p.second ? "1" : "0")})
        rows.push_back(v);
    if (Run(Rows(sql::kUpsertProgress, sql::kProgressColumns, progress.size(), sql::kProgressTail), rows,
            error) < 0)
      return fail();
  }
  Value area, stage, outcome;
  if (latest) {
    area = std::to_string(latest->attempt->area);
    stage = std::to_string(latest->attempt->stage);
    outcome = latest->attempt->result;
  }
  // Runs for every batch, even one made only of duplicates: then the sequence number is 0 and
  // area, stage and outcome are NULL.
  if (Run(sql::kUpsertInstall,
          {batch.install, std::to_string(batch.dropped), batch.build, batch.platform,
           std::to_string(latest ? latest->seq : 0), area, stage, outcome},
          error) < 0)
    return fail();
  if (!Command("COMMIT", error)) return fail();
  // With 5 events of which 2 were already stored, accepted is 3 and duplicates is 2. Set only
  // after COMMIT, so a failed batch never reports rows as stored.
  result.accepted = added;
  result.duplicates = static_cast<int>(batch.events.size()) - added;
  return true;
}

// Merges four queries into one object per stage. The lock is held across all four, so no batch
// from another thread lands between them, and the map's key order makes the output sorted by area,
// then stage.
nlohmann::json SqlStore::Stages() {
  std::lock_guard<std::mutex> lock(_mutex);
  std::map<std::pair<int64_t, int64_t>, nlohmann::json> stages;
  // Finds the row's stage by its first two columns, or creates it with zero counts and null
  // averages. A stage that appears in only one query therefore still has every key.
  auto at = [&](const Row& r) -> nlohmann::json& {
    nlohmann::json& s = stages[{Whole(r[0]), Whole(r[1])}];
    if (s.is_null())
      s = {{"area", Whole(r[0])},
           {"stage", Whole(r[1])},
           {"starts", 0},
           {"clears", 0},
           {"failures", 0},
           {"quits", 0},
           {"quitBy", {{"title", 0}, {"stages", 0}, {"retry", 0}, {"closed", 0}}},
           {"retriesBeforeFirstClear", nullptr},
           {"launchesPerClear", nullptr},
           {"secondsPerClear", nullptr},
           {"starsPerClear", nullptr},
           {"stoppedHere", 0}};
    return s;
  };
  for (const Row& r : Query(sql::kStarts, {})) at(r)["starts"] = Whole(r[2]);
  for (const Row& r : Query(sql::kResults, {})) {
    nlohmann::json& s = at(r);
    s["clears"] = Whole(r[2]);
    s["failures"] = Whole(r[3]);
    s["quitBy"] = {
        {"title", Whole(r[4])}, {"stages", Whole(r[5])}, {"retry", Whole(r[6])}, {"closed", Whole(r[7])}};
    // The total is the sum of the four ways to quit, so it always agrees with quitBy: 1, 0, 2 and
    // 4 give 7.
    s["quits"] = Whole(r[4]) + Whole(r[5]) + Whole(r[6]) + Whole(r[7]);
    s["launchesPerClear"] = RealOrNull(r[8]);
    s["secondsPerClear"] = RealOrNull(r[9]);
    s["starsPerClear"] = RealOrNull(r[10]);
  }
  for (const Row& r : Query(sql::kRetries, {})) at(r)["retriesBeforeFirstClear"] = RealOrNull(r[2]);
  for (const Row& r : Query(sql::kStops, {})) at(r)["stoppedHere"] = Whole(r[2]);
  nlohmann::json out = nlohmann::json::array();
  for (auto& [key, s] : stages) out.push_back(std::move(s));
  return out;
}

nlohmann::json SqlStore::Days() {
  std::lock_guard<std::mutex> lock(_mutex);
  nlohmann::json out = nlohmann::json::array();
  for (const Row& r : Query(sql::kDays, {}))
    out.push_back({{"day", r[0].value_or("")},
                   {"attempts", Whole(r[1])},
                   {"clears", Whole(r[2])},
                   {"failures", Whole(r[3])},
                   {"quits", Whole(r[4])},
                   {"installs", Whole(r[5])}});
  return out;
}

// Each row becomes a three-element array, not an object: two reals and a whole number, such as
// [1.5, -2.0, 4].
nlohmann::json SqlStore::FailedLandings(int area, int stage) {
  std::lock_guard<std::mutex> lock(_mutex);
  nlohmann::json out = nlohmann::json::array();
  for (const Row& r : Query(sql::kFailedLandings, {std::to_string(area), std::to_string(stage)}))
    out.push_back({Real(r[0]), Real(r[1]), Whole(r[2])});
  return out;
}

int64_t SqlStore::EventCount() {
  std::lock_guard<std::mutex> lock(_mutex);
  std::vector<Row> rows = Query(sql::kEventCount, {});
  return rows.empty() ? 0 : Whole(rows[0][0]);
}

}  // namespace collector
