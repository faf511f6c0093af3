// The schema and queries both stores run. Placeholders are written $1, $2, …, which SQLite and PostgreSQL
// both accept.
#pragma once

namespace collector::sql {

inline constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS events (install TEXT NOT NULL, seq BIGINT NOT NULL, session TEXT NOT NULL, "
    "time TEXT NOT NULL, day TEXT NOT NULL, build TEXT NOT NULL, platform TEXT NOT NULL, name TEXT NOT NULL, "
    "params TEXT NOT NULL, PRIMARY KEY (install, seq))",
    "CREATE TABLE IF NOT EXISTS attempts (install TEXT NOT NULL, seq BIGINT NOT NULL, day TEXT NOT NULL, "
    "area INTEGER NOT NULL, stage INTEGER NOT NULL, result TEXT NOT NULL, quit TEXT NOT NULL, "
    "launches INTEGER NOT NULL, apples INTEGER NOT NULL, life DOUBLE PRECISION NOT NULL, "
    "seconds DOUBLE PRECISION NOT NULL, last_x DOUBLE PRECISION, last_y DOUBLE PRECISION, "
    "PRIMARY KEY (install, seq))",
    "CREATE TABLE IF NOT EXISTS starts (install TEXT NOT NULL, seq BIGINT NOT NULL, day TEXT NOT NULL, "
    "area INTEGER NOT NULL, stage INTEGER NOT NULL, PRIMARY KEY (install, seq))",
    // Per install its latest attempt (where a player who stopped stopped), and per install and stage the
    // attempts before the first clear: kept up to date as batches arrive, so the dashboard reads a row per
    // player rather than every attempt.
    "CREATE TABLE IF NOT EXISTS installs (install TEXT PRIMARY KEY, dropped BIGINT NOT NULL, "
    "build TEXT NOT NULL, platform TEXT NOT NULL, last_seq BIGINT NOT NULL, last_area INTEGER, "
    "last_stage INTEGER, last_result TEXT)",
    "CREATE TABLE IF NOT EXISTS progress (install TEXT NOT NULL, area INTEGER NOT NULL, stage INTEGER NOT "
    "NULL, "
    "before_clear INTEGER NOT NULL, cleared INTEGER NOT NULL, PRIMARY KEY (install, area, stage))",
    "CREATE INDEX IF NOT EXISTS attempts_stage ON attempts (area, stage, result)",
    "CREATE INDEX IF NOT EXISTS attempts_install ON attempts (install, area, stage, seq)",
    "CREATE INDEX IF NOT EXISTS starts_stage ON starts (area, stage)",
};

// Each batch's rows go in with one statement per table: the head, then one "($1, …)" group per row.
inline constexpr const char* kInsertEvents =
    "INSERT INTO events (install, seq, session, time, day, build, platform, name, params) VALUES ";
inline constexpr int kEventColumns = 9;
inline constexpr const char* kInsertAttempts =
    "INSERT INTO attempts (install, seq, day, area, stage, result, quit, launches, apples, life, seconds, "
    "last_x, last_y) VALUES ";
inline constexpr int kAttemptColumns = 13;
inline constexpr const char* kInsertStarts = "INSERT INTO starts (install, seq, day, area, stage) VALUES ";
inline constexpr int kStartColumns = 5;
// A row already held (same install and sequence number) is left as it was; RETURNING tells which were new.
inline constexpr const char* kKeepFirst = " ON CONFLICT DO NOTHING";
inline constexpr const char* kReturnNew = " ON CONFLICT DO NOTHING RETURNING seq";
// A batch's latest new attempt replaces the install's only when it is later (SET reads the old row).
inline constexpr const char* kUpsertInstall =
    "INSERT INTO installs (install, dropped, build, platform, last_seq, last_area, last_stage, last_result) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
    "ON CONFLICT (install) DO UPDATE SET dropped = excluded.dropped, build = excluded.build, "
    "platform = excluded.platform, "
    "last_area = CASE WHEN excluded.last_seq > installs.last_seq THEN excluded.last_area ELSE "
    "installs.last_area END, "
    "last_stage = CASE WHEN excluded.last_seq > installs.last_seq THEN excluded.last_stage "
    "ELSE installs.last_stage END, "
    "last_result = CASE WHEN excluded.last_seq > installs.last_seq THEN excluded.last_result "
    "ELSE installs.last_result END, "
    "last_seq = CASE WHEN excluded.last_seq > installs.last_seq THEN excluded.last_seq ELSE "
    "installs.last_seq END";
// The batch's attempts before its first clear count only while the stage has never been cleared.
inline constexpr const char* kUpsertProgress =
    "INSERT INTO progress (install, area, stage, before_clear, cleared) VALUES ";
inline constexpr int kProgressColumns = 5;
inline constexpr const char* kProgressTail =
    " ON CONFLICT (install, area, stage) DO UPDATE SET "
    "before_clear = progress.before_clear + CASE WHEN progress.cleared = 0 THEN excluded.before_clear ELSE 0 "
    "END, "
    "cleared = CASE WHEN progress.cleared = 1 OR excluded.cleared = 1 THEN 1 ELSE 0 END";

// area, stage, starts
inline constexpr const char* kStarts = "SELECT area, stage, COUNT(*) FROM starts GROUP BY area, stage";
// area, stage, clears, failures, quits by title, stages, retry, closed, launches and seconds per clear, stars
inline constexpr const char* kResults =
    "SELECT area, stage, "
    "SUM(CASE WHEN result = 'clear' THEN 1 ELSE 0 END), "
    "SUM(CASE WHEN result = 'failure' THEN 1 ELSE 0 END), "
    "SUM(CASE WHEN quit = 'title' THEN 1 ELSE 0 END), "
    "SUM(CASE WHEN quit = 'stages' THEN 1 ELSE 0 END), "
    "SUM(CASE WHEN quit = 'retry' THEN 1 ELSE 0 END), "
    "SUM(CASE WHEN quit = 'closed' THEN 1 ELSE 0 END), "
    "AVG(CASE WHEN result = 'clear' THEN launches END), "
    "AVG(CASE WHEN result = 'clear' THEN seconds END), "
    "AVG(CASE WHEN result = 'clear' THEN (CASE WHEN apples > 3 THEN 3 ELSE apples END) END) "
    "FROM attempts GROUP BY area, stage";
// area, stage, attempts before the first clear per player who cleared
inline constexpr const char* kRetries =
    "SELECT area, stage, CAST(SUM(before_clear) AS DOUBLE PRECISION) / COUNT(*) FROM progress WHERE cleared "
    "= 1 "
    "GROUP BY area, stage";
// area, stage, players whose latest attempt is there and did not clear it
inline constexpr const char* kStops =
    "SELECT last_area, last_stage, COUNT(*) FROM installs WHERE last_result IS NOT NULL AND last_result <> "
    "'clear' "
    "GROUP BY last_area, last_stage";
inline constexpr const char* kDays =
    "SELECT day, COUNT(*), SUM(CASE WHEN result = 'clear' THEN 1 ELSE 0 END), "
    "SUM(CASE WHEN result = 'failure' THEN 1 ELSE 0 END), SUM(CASE WHEN result = 'quit' THEN 1 ELSE 0 END), "
    "COUNT(DISTINCT install) FROM attempts GROUP BY day ORDER BY day";
inline constexpr const char* kFailedLandings =
    "SELECT ROUND(last_x * 2) / 2, ROUND(last_y * 2) / 2, COUNT(*) FROM attempts "
    "WHERE area = $1 AND stage = $2 AND result = 'failure' AND last_x IS NOT NULL "
    "GROUP BY ROUND(last_x * 2) / 2, ROUND(last_y * 2) / 2";
inline constexpr const char* kEventCount = "SELECT COUNT(*) FROM events";

}  // namespace collector::sql
