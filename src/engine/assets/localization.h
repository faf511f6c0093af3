// Localization: the player's language and the texts shown in it. Each shipped language has one table,
// assets/Strings/<code>.json, a flat object from keys named by meaning ("pause.resume") to texts; a text may
// hold {name} placeholders, and one that counts something is an object of plural forms ({"one": …,
// "other": …}) chosen by its "n" argument. A key a table lacks is shown in English and reported once; a key
// English lacks too shows nothing (and is reported once), never the key itself.
// State lives in the World's Statics, so a fresh World starts in English with nothing loaded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One {name} placeholder's value. A number also chooses the plural form when it is named "n".
struct TextArg {
  std::string name;
  std::string value;
  long long number = 0;
  bool isNumber = false;

  static TextArg Number(std::string name, long long n) {
    return {std::move(name), std::to_string(n), n, true};
  }
  static TextArg Word(std::string name, std::string value) { return {std::move(name), std::move(value)}; }
  bool operator==(const TextArg&) const = default;
};
using TextArgs = std::vector<TextArg>;

enum class PluralForm { One, Other };

class Localization {
 public:
  Localization() = delete;

  static constexpr const char* kFallback = "en";

  /// The shipped languages' codes, in the order a language menu lists them.
  static const std::vector<std::string>& Languages();
  /// The shipped language that best serves a list of preferences, most wanted first: POSIX locales
  /// ("de_AT.UTF-8"), BCP 47 tags ("pt-BR", "zh-Hant-TW") or bare codes. English when none matches.
  static std::string Match(const std::vector<std::string>& preferred);
  /// The preferences the system states: LANGUAGE (a colon list), then LC_ALL, LC_MESSAGES or LANG, the
  /// first of those that is set (as a C program's messages choose). Empty under the "C" or "POSIX" locale.
  static std::vector<std::string> SystemPreferences();

  /// Switches the shown language; a code that is not shipped shows English.
  static void Language(const std::string& code);
  static const std::string& Language();
  /// Grows by one at every change of language, so a label that resolved its text can tell it is stale.
  static uint64_t Revision();

  /// The text of `key` in the current language with `args` filled in.
  static std::string Text(std::string_view key, const TextArgs& args = {});
  /// The same in a given language (the layout check walks every language without switching).
  static std::string TextIn(const std::string& language, std::string_view key, const TextArgs& args = {});
  /// Every key of a language's table, sorted (empty when the table cannot be read).
  static std::vector<std::string> Keys(const std::string& language);
  /// Every form of `key` in `language` with placeholders left as written (one for a plain text).
  static std::vector<std::string> Forms(const std::string& language, std::string_view key);

  static PluralForm Plural(const std::string& language, long long n);

 private:
  struct State;
  static State& Get();
};

}  // namespace engine
