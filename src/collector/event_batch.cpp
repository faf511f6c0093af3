/*
 * Turns a request body into a Batch, or refuses it whole with a reason meant for the sender.
 * ReadBatch checks the size, the JSON and the batch's own members, then walks the events in order,
 * and the first fault found ends the reading. Small predicates judge single texts and values, and
 * Text, Int and Number combine finding a member with checking it. Attempt events are also read
 * into a typed record, while the parameters of every event are kept as JSON text.
 */
#include "collector/event_batch.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace collector {

namespace {

using nlohmann::json;

// Identifiers the game makes: hexadecimal or dashed ids, short.
bool IsId(const std::string& s) {
  if (s.size() < 8 || s.size() > 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'))
      return false;
  return true;
}

bool IsName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '_')) return false;
  return true;
}

// The bytes are compared as unsigned, so those of non-ASCII characters land above 0x7e and are
// refused.
bool IsLabel(const std::string& s) {  // build and platform: printable, short
  if (s.empty() || s.size() > 64) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

// True when the n characters from `at` are all digits; running past the end counts as a failure,
// not as a read out of range.
bool Digits(const std::string& s, size_t at, size_t n) {
  for (size_t i = at; i < at + n; ++i)
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  return true;
}

// 2027-01-02T22:29:13Z or with .mmm before the Z.
bool IsUtcTime(const std::string& s) {
  // The two lengths are the form without and with milliseconds; knowing the length first makes the
  // fixed indexes below valid.
  if (s.size() != 20 && s.size() != 24) return false;
  if (!Digits(s, 0, 4) || s[4] != '-' || !Digits(s, 5, 2) || s[7] != '-' || !Digits(s, 8, 2) ||
      s[10] != 'T' || !Digits(s, 11, 2) || s[13] != ':' || !Digits(s, 14, 2) || s[16] != ':' ||
      !Digits(s, 17, 2))
    return false;
  if (s.size() == 24 && (s[19] != '.' || !Digits(s, 20, 3))) return false;
  if (s.back() != 'Z') return false;
  // Digits has already vouched for these pairs, so std::stoi cannot throw. Seconds may reach 60,
  // which leaves room for a leap second.
  const int month = std::stoi(s.substr(5, 2)), day = std::stoi(s.substr(8, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && std::stoi(s.substr(11, 2)) < 24 &&
         std::stoi(s.substr(14, 2)) < 60 && std::stoi(s.substr(17, 2)) < 61;
}

bool Int(const json& j, const char* key, int lo, int hi, int& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return false;
  // The range is checked at 64 bits before narrowing; otherwise 4294967297 would become 1 and
  // pass. A number written as 3.0 is a float and has been refused above.
  const int64_t v = it->get<int64_t>();
  if (v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

// `out` is written before the range is checked, so its value counts only when the result is true.
bool Number(const json& j, const char* key, double lo, double hi, double& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return false;
  out = it->get<double>();
  return std::isfinite(out) && out >= lo && out <= hi;
}

// A game value: a text, a number, or a short list of numbers (landings); nothing deeper.
bool IsPlainValue(const json& v, int depth) {
  if (v.is_string()) return v.get_ref<const std::string&>().size() <= 256;
  if (v.is_number() || v.is_boolean()) return !v.is_number_float() || std::isfinite(v.get<double>());
  if (v.is_array() && depth < 2) {
    if (v.size() > kMaxLandings) return false;
    for (const json& e : v)
      if (!IsPlainValue(e, depth + 1)) return false;
    return true;
  }
  return false;
}

// A text member that passes `check`; otherwise the reason, after `at`.
bool Text(const json& object, const char* key, bool (*check)(const std::string&), const std::string& at,
          std::string& into, std::string& error) {
  auto it = object.find(key);
  // The type test must come first, because get_ref throws when the value is not a string.
  if (it == object.end() || !it->is_string() || !check(it->get_ref<const std::string&>())) {
    error = at + "\"" + key + "\" is missing or not a valid text";
    return false;
  }
  into = it->get<std::string>();
  return true;
}

// Fills `a` as it goes, so after a failure it may be half filled and must be dropped, as ReadBatch
// does. Both kinds of attempt event need area and stage; the remaining members are asked only of
// an attempt_end.
bool ReadAttempt(const std::string& name, const json& p, AttemptRecord& a, std::string& why) {
  if (!Int(p, "area", 1, 999, a.area) || !Int(p, "stage", 1, 999, a.stage)) {
    why = "area and stage must be whole numbers from 1 to 999";
    return false;
  }
  if (name == "attempt_start") return true;
  auto result = p.find("result");
  if (result == p.end() || !result->is_string() ||
      (*result != "clear" && *result != "failure" && *result != "quit")) {
    why = "result must be clear, failure or quit";
    return false;
  }
  a.result = result->get<std::string>();
  // The way of quitting is read only for a quit; with any other result a "quit" member is ignored
  // and a.quit stays as it was.
  if (a.result == "quit") {
    auto quit = p.find("quit");
    if (quit == p.end() || !quit->is_string() ||
        (*quit != "title" && *quit != "stages" && *quit != "retry" && *quit != "closed")) {
      why = "a quit must say how: title, stages, retry or closed";
      return false;
    }
    a.quit = quit->get<std::string>();
  }
  if (!Int(p, "launches", 0, 1000000, a.launches) || !Int(p, "apples", 0, 1000000, a.apples)) {
    why = "launches and apples must be whole numbers of 0 or more";
    return false;
  }
  if (!Number(p, "life", -1e6, 1e6, a.life) || !Number(p, "seconds", 0, 1e7, a.seconds)) {
    why = "life and seconds must be numbers (seconds of 0 or more)";
    return false;
  }
  auto landings = p.find("landings");
  if (landings == p.end() || !landings->is_array() || landings->size() > kMaxLandings) {
    why = "landings must be a list of at most " + std::to_string(kMaxLandings) + " [x, y] pairs";
    return false;
  }
  for (const json& l : *landings) {
    // The array and length tests must stand before l[0] and l[1], since indexing a const JSON
    // array past its end is undefined.
    if (!l.is_array() || l.size() != 2 || !l[0].is_number() || !l[1].is_number() ||
        !std::isfinite(l[0].get<double>()) || !std::isfinite(l[1].get<double>())) {
      why = "each landing must be [x, y] in numbers";
      return false;
    }
    a.landings.emplace_back(l[0].get<double>(), l[1].get<double>());
  }
  return true;
}

}  // namespace

// `out` is cleared first and filled along the way, so after false it may hold the earlier events
// and must not be stored.
bool ReadBatch(std::string_view body, Batch& out, std::string& error) {
  out = {};
  if (body.size() > kMaxRequestBytes) {
    error = "the request is larger than " + std::to_string(kMaxRequestBytes) + " bytes";
    return false;
  }
  // The last argument turns exceptions off: malformed text comes back as a discarded value, tested
  // next.
  json j = json::parse(body.begin(), body.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "the body is not a JSON object";
    return false;
  }
  if (!Text(j, "install", IsId, "", out.install, error) || !Text(j, "build", IsLabel, "", out.build, error) ||
      !Text(j, "platform", IsLabel, "", out.platform, error))
    return false;
  // "dropped" may be left out, and the batch's default then stands; when present it must be valid.
  if (auto d = j.find("dropped"); d != j.end()) {
    if (!d->is_number_integer() || d->get<int64_t>() < 0) {
      error = "\"dropped\" must be a whole number of 0 or more";
      return false;
    }
    out.dropped = d->get<int64_t>();
  }
  auto events = j.find("events");
  if (events == j.end() || !events->is_array() || events->empty() || events->size() > kMaxEvents) {
    error = "\"events\" must be a list of 1 to " + std::to_string(kMaxEvents) + " events";
    return false;
  }
  for (size_t i = 0; i < events->size(); ++i) {
    const json& e = (*events)[i];
    const std::string at = "event " + std::to_string(i) + ": ";
    if (!e.is_object()) {
      error = at + "not an object";
      return false;
    }
    // Measures the event written out again without spacing, so blanks in the sent body do not
    // count toward the limit.
    if (e.dump().size() > kMaxEventBytes) {
      error = at + "larger than " + std::to_string(kMaxEventBytes) + " bytes";
      return false;
    }
    Event ev;
    auto seq = e.find("seq");
    if (seq == e.end() || !seq->is_number_integer() || seq->get<int64_t>() < 1) {
      error = at + "\"seq\" must be a whole number from 1";
      return false;
    }
    ev.seq = seq->get<int64_t>();
    if (!Text(e, "time", IsUtcTime, at, ev.time, error) || !Text(e, "session", IsId, at, ev.session, error) ||
        !Text(e, "name", IsName, at, ev.name, error))
      return false;
    // The date part of the checked time, "2027-01-02" for instance, so days are counted in UTC.
    ev.day = ev.time.substr(0, 10);
    auto params = e.find("params");
    if (params == e.end() || !params->is_object() || params->size() > 32) {
      error = at + "\"params\" must be an object of at most 32 values";
      return false;
    }
    for (const auto& [key, value] : params->items()) {
      if (!IsName(key) || !IsPlainValue(value, 0)) {
        error = at + "parameter \"" + key.substr(0, 64) + "\" is not a plain value with a plain name";
        return false;
      }
    }
    // Events with other names need no fixed members: they pass with plain parameters and leave
    // `attempt` unset.
    if (ev.name == "attempt_start" || ev.name == "attempt_end") {
      AttemptRecord a;
      std::string why;
      if (!ReadAttempt(ev.name, *params, a, why)) {
        error = at + why;
        return false;
      }
      ev.attempt = std::move(a);
    }
    ev.params = params->dump();
    // A number repeated within one batch refuses the whole batch. The scan over earlier events
    // stays short because kMaxEvents bounds the list.
    for (const Event& earlier : out.events)
      if (earlier.seq == ev.seq) {
        error = at + "sequence number " + std::to_string(ev.seq) + " appears twice";
        return false;
      }
    out.events.push_back(std::move(ev));
  }
  return true;
}

}  // namespace collector
