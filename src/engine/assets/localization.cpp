/*
 * Supplies translated texts by key, choosing plural forms and filling in named arguments, and
 * matches system preferences to a shipped language. One shared State holds the current language,
 * the tables read on first use and the missing texts already logged. Text passes the current
 * language to TextIn, which falls back to kFallback, asks Plural for the form and lets Fill insert
 * the arguments. SystemPreferences returns its list in the order of preference that Match expects,
 * and Match returns a code that the Language setter accepts.
 */
#include "engine/assets/localization.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace engine {

namespace {

// A plain text uses only `other` and leaves `one` empty; `plural` tells the two kinds apart.
struct Entry {
  std::string one, other;
  bool plural = false;
};
using Table = std::map<std::string, Entry, std::less<>>;

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
  // bytes.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "de_AT.UTF-8@euro" -> "de-at"; "C" and "POSIX" say nothing about a language.
std::string Normalise(std::string_view tag) {
  tag = tag.substr(0, tag.find_first_of(".@"));
  std::string out = Lower(tag);
  std::replace(out.begin(), out.end(), '_', '-');
  if (out == "c" || out == "posix") return {};
  return out;
}

// Unknown names and unclosed braces stay as written: "{n} of {max}" with only n = 3 gives "3 of
// {max}". Inserted values are not scanned again, so braces inside an argument stay literal.
std::string Fill(std::string_view pattern, const TextArgs& args) {
  std::string out;
  out.reserve(pattern.size() + 8);
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] == '{') {
      size_t close = pattern.find('}', i + 1);
      if (close != std::string_view::npos) {
        std::string_view name = pattern.substr(i + 1, close - i - 1);
        auto arg = std::find_if(args.begin(), args.end(), [&](const TextArg& a) { return a.name == name; });
        if (arg != args.end()) {
          out += arg->value;
          i = close + 1;
          continue;
        }
      }
    }
    // Only one byte is copied, so a placeholder right after an unmatched brace is still found:
    // "{{n}" with n = 3 gives "{3".
    out += pattern[i++];
  }
  return out;
}

}  // namespace

namespace {

// Failure gives an empty table, not null. TableOf keeps that table too, so a bad file is read and
// logged once, and its keys then count as missing.
std::shared_ptr<const Table> ReadTable(const std::string& language) {
  auto table = std::make_shared<Table>();
  const std::string path = "Strings/" + language;
  std::string text, error;
  if (!Resources::ReadText(path, ".json", text, error)) {
    Log::Error(error);
    return table;
  }
  const std::string file = Resources::FileName(path, ".json");
  // With exceptions off, malformed text yields a discarded value, which is not an object and so
  // fails the next test.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) {
    Log::Error(file + ": expected an object of texts by key");
    return table;
  }
  for (const auto& [key, value] : json.items()) {
    Entry entry;
    if (value.is_string()) {
      entry.other = value.get<std::string>();
    } else if (value.is_object() && value.contains("other") && value["other"].is_string() &&
               (!value.contains("one") || value["one"].is_string())) {
      entry.plural = true;
      entry.other = value["other"].get<std::string>();
      // "one" is optional; without it both forms show the "other" text.
      entry.one = value.value("one", entry.other);
    } else {
      Log::Error(file + ": /" + key + ": expected a text or plural forms {\"one\", \"other\"}");
      // Only this entry is dropped; the rest of the file still loads.
      continue;
    }
    table->emplace(key, std::move(entry));
  }
  return table;
}

}  // namespace

// `revision` rises only when the language really changes, so a caller can compare it with a
// remembered value to learn that texts it fetched are out of date. `reported` holds language and
// key pairs, which limits each missing text to one log line per language.
struct Localization::State {
  std::string language = kFallback;
  uint64_t revision = 0;
  std::map<std::string, std::shared_ptr<const Table>> tables;
  std::set<std::pair<std::string, std::string>, std::less<>> reported;

  const Table& TableOf(const std::string& language);
};

Localization::State& Localization::Get() { return Statics<State>(); }

// The codes double as file names under Strings/, and the Language setter compares them exactly,
// capitals included.
const std::vector<std::string>& Localization::Languages() {
  static const std::vector<std::string> kLanguages = {"en",    "fr", "it", "de",     "es",
                                                      "pt-BR", "ja", "ko", "zh-Hans"};
  return kLanguages;
}

// Each preference is tried in full and then by its primary part before the next one is looked at.
// "de_AT.UTF-8" followed by "fr" gives "de"; "nl" followed by "fr" gives "fr".
std::string Localization::Match(const std::vector<std::string>& preferred) {
  for (const std::string& raw : preferred) {
    std::string tag = Normalise(raw);
    if (tag.empty()) continue;
    for (const std::string& code : Languages())
      if (Lower(code) == tag) return code;
    // Without a hyphen, find returns npos and the whole tag is the primary part.
    std::string primary = tag.substr(0, tag.find('-'));
    // The one Portuguese and the one Chinese shipped serve every variant: closer than English for each.
    if (primary == "pt") return "pt-BR";
    if (primary == "zh") return "zh-Hans";
    for (const std::string& code : Languages())
      if (Lower(code) == primary) return code;
  }
  return kFallback;
}

std::vector<std::string> Localization::SystemPreferences() {
  auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  std::string locale;
  // The first variable that is not empty decides, even if it names the C locale; later ones are
  // then not consulted.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (locale = env(name); !locale.empty()) break;
  std::vector<std::string> out;
  if (Normalise(locale).empty()) return out;  // the C locale turns LANGUAGE off too
  std::string list = env("LANGUAGE");
  // Empty items are skipped, so "de::fr" gives de and fr. After the last item `start` becomes size
  // + 1, which ends the loop.
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) out.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  // The locale goes last because the LANGUAGE entries take precedence over it.
  out.push_back(locale);
  return out;
}

// A code that is not shipped selects kFallback. Setting the current language again leaves the
// revision alone.
void Localization::Language(const std::string& code) {
  State& s = Get();
  std::string chosen = kFallback;
  for (const std::string& shipped : Languages())
    if (shipped == code) chosen = code;
  if (chosen == s.language) return;
  s.language = chosen;
  ++s.revision;
}

const std::string& Localization::Language() { return Get().language; }

uint64_t Localization::Revision() { return Get().revision; }

// The slot is a reference into the map, so filling it caches the table for later calls. Tables are
// not replaced afterwards, which lets TextIn hold a pointer to one.
const Table& Localization::State::TableOf(const std::string& language) {
  auto& slot = tables[language];
  if (!slot) slot = ReadTable(language);
  return *slot;
}

std::string Localization::Text(std::string_view key, const TextArgs& args) {
  return TextIn(Get().language, key, args);
}

std::string Localization::TextIn(const std::string& language, std::string_view key, const TextArgs& args) {
  State& s = Get();
  const Table* table = &s.TableOf(language);
  auto it = table->find(key);
  // The plural rule must follow the language the text really comes from. For n = 0, a text missing
  // in "fr" and taken from "en" needs Other, though French would choose One.
  std::string shownIn = language;
  if (it == table->end() && language != kFallback) {
    if (s.reported.emplace(language, std::string(key)).second)
      Log::Error("text \"" + std::string(key) + "\" missing in " + language + "; shown in English");
    table = &s.TableOf(kFallback);
    it = table->find(key);
    shownIn = kFallback;
  }
  if (it == table->end()) {
    // `second` is true only on the first insertion, so repeated lookups do not flood the log.
    if (s.reported.emplace(kFallback, std::string(key)).second)
      Log::Error("text \"" + std::string(key) + "\" missing in " + kFallback + "; shown empty");
    return {};
  }
  const Entry& entry = it->second;
  const std::string* form = &entry.other;
  if (entry.plural) {
    // A plural entry needs a numeric argument named "n"; if it is absent or passed as text, the
    // "other" form is used.
    auto n =
        std::find_if(args.begin(), args.end(), [](const TextArg& a) { return a.name == "n" && a.isNumber; });
    if (n != args.end() && Plural(shownIn, n->number) == PluralForm::One) form = &entry.one;
  }
  return Fill(*form, args);
}

std::vector<std::string> Localization::Keys(const std::string& language) {
  std::vector<std::string> keys;
  for (const auto& [key, entry] : Get().TableOf(language)) keys.push_back(key);
  return keys;
}

// Returns nothing for an unknown key, one text for a plain entry, and "one" before "other" for a
// plural entry.
std::vector<std::string> Localization::Forms(const std::string& language, std::string_view key) {
  const Table& table = Get().TableOf(language);
  auto it = table.find(key);
  if (it == table.end()) return {};
  if (!it->second.plural) return {it->second.other};
  return {it->second.one, it->second.other};
}

PluralForm Localization::Plural(const std::string& language, long long n) {
  // Counts of things in the shipped languages need at most two forms; Japanese, Korean and Chinese one.
  if (language == "ja" || language == "ko" || language == "zh-Hans") return PluralForm::Other;
  // Zero is singular here, unlike in the rule below: n = 0 gives One for "fr" but Other for "de".
  if (language == "fr" || language == "pt-BR") return n == 0 || n == 1 ? PluralForm::One : PluralForm::Other;
  return n == 1 ? PluralForm::One : PluralForm::Other;
}

}  // namespace engine
