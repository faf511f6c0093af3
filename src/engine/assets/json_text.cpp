/*
 * Parses JSON text into values, converts JSON numbers under range checks, and shortens values and
 * text for messages. ParseJson scans the raw text for nesting first, then runs the library parser
 * and turns its exceptions into an error string; ParseJsonFile only puts the file name in front.
 * No state is kept between calls, so they need no particular order.
 */
#include "engine/assets/json_text.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

std::string LineAndColumn(std::string_view text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// The byte at which the text first nests deeper than allowed, or npos. Strings are skipped, escapes included.
size_t TooDeepAt(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

// The budget is tested between values, so one long string can overshoot it; the caller trims the
// result. Non-empty containers at depth 2 or more become dots: [[[1]]] gives [[[...]]].
void Render(const nlohmann::json& v, int depth, std::string& out, size_t budget) {
  if (out.size() > budget) return;
  if (v.is_array() || v.is_object()) {
    bool object = v.is_object();
    out += object ? '{' : '[';
    if (depth >= 2 && !v.empty()) {
      out += "...";
    } else {
      bool first = true;
      for (auto it = v.begin(); it != v.end() && out.size() <= budget; ++it) {
        if (!first) out += ',';
        first = false;
        if (object)
          out +=
              nlohmann::json(it.key()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ':';
        Render(*it, depth + 1, out, budget);
      }
    }
    out += object ? '}' : ']';
    return;
  }
  // The replace handler matters: by default dump throws on invalid UTF-8.
  out += v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error) {
  if (size_t at = TooDeepAt(text); at != std::string_view::npos) {
    error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " + LineAndColumn(text, at);
    return false;
  }
  try {
    out = nlohmann::json::parse(text.begin(), text.end());
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // The library counts bytes from 1, while LineAndColumn takes an offset from 0. The test keeps
    // a count of 0 from wrapping around.
    error = "malformed JSON at " + LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0);
  } catch (const nlohmann::json::out_of_range& e) {
    // The library reports a number too large for a double (1e999) this way, without a position.
    std::string_view what = e.what();
    if (auto quote = what.find('\''); quote != std::string_view::npos) what.remove_prefix(quote);
    error = "number out of range: " + std::string(what);
  } catch (const nlohmann::json::exception& e) {
    error = std::string("unreadable JSON: ") + e.what();
  }
  // Clears any earlier contents of `out`. A depth refusal returns before this and leaves `out` as
  // it was.
  out = nullptr;
  return false;
}

bool ParseJsonFile(std::string_view text, const std::string& fileName, nlohmann::json& out,
                   std::string& error) {
  if (std::string why; !ParseJson(text, out, why)) {
    error = fileName + ": " + why;
    return false;
  }
  return true;
}

std::string DescribeJson(const nlohmann::json& value) {
  constexpr size_t kMax = 40;
  std::string s;
  Render(value, 0, s, kMax);
  if (s.size() > kMax) s = s.substr(0, kMax - 3) + "...";
  return s;
}

std::string Excerpt(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  // text[cut] is the first byte dropped. If a two-byte character fills bytes 4 and 5 and the limit
  // is 5, the cut moves back to 4 and drops it whole.
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return std::string(text.substr(0, cut)) + "...";
}

bool JsonToFloat(const nlohmann::json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // Checked before the cast, because converting a double outside float's range is undefined.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    return false;
  out = static_cast<float>(d);
  return true;
}

bool JsonToInteger(const nlohmann::json& j, int64_t lowest, int64_t highest, int64_t& out) {
  // Must come first: is_number_integer is also true for unsigned values, and reading
  // 18446744073709551615 as int64_t would give -1.
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    // A negative `highest` would turn into a huge unsigned bound, so it is refused separately.
    if (highest < 0 || u > static_cast<uint64_t>(highest)) return false;
    out = static_cast<int64_t>(u);
    return out >= lowest;
  }
  if (j.is_number_integer()) {
    out = j.get<int64_t>();
  } else if (j.is_number_float()) {
    double d = j.get<double>();
    // 2^63 itself does not fit; the bounds below keep the conversion defined.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
      return false;
    out = static_cast<int64_t>(d);
  } else {
    return false;
  }
  // `out` is already written when the range check fails, so use it only after a true result.
  return out >= lowest && out <= highest;
}

}  // namespace engine
