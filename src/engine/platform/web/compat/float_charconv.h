// Floating-point text conversion with the behaviour of std::from_chars / std::to_chars (C++17), built on
// strtod and snprintf. Emscripten's libc++ 13 has only the integer overloads; the browser build's <charconv>
// adds these under the standard names. Shortest output is the fewest significant digits that read back to the
// same value, as the standard asks; the C library rounds correctly, so that is also the closest such text.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace engine::compat {

namespace detail {

inline bool IsDigit(char c, bool hex) {
  return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

inline bool StartsWithNoCase(const char* first, const char* last, const char* word) {
  size_t n = std::strlen(word);
  if (static_cast<size_t>(last - first) < n) return false;
  for (size_t i = 0; i < n; ++i)
    if ((first[i] | 0x20) != word[i]) return false;
  return true;
}

template <class T>
T ReadBack(const char* text, char** end) {
  if constexpr (std::is_same_v<T, float>)
    return std::strtof(text, end);
  else
    return std::strtod(text, end);
}

// The significant digits (no point) and decimal exponent of the shortest %e text that reads back as `value`.
template <class T>
void ShortestDigits(T value, std::string& digits, int& exponent) {
  constexpr int kMaxPrecision = std::is_same_v<T, float> ? 9 : 17;
  char text[64];
  for (int precision = 0; precision <= kMaxPrecision; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
    if (ReadBack<T>(text, nullptr) == value || precision == kMaxPrecision) break;
  }
  digits.clear();
  const char* p = text;
  if (*p == '-') ++p;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// Fixed notation prints the decimals the shortest digits need; an integer part beyond them is printed
// exactly, as printf's %f does (and as the standard specifies through it).
template <class T>
std::string FixedText(T value, const std::string& digits, int exponent) {
  int decimals = static_cast<int>(digits.size()) - 1 - exponent;
  if (decimals < 0) decimals = 0;
  // The longest is a double's smallest denormal, "0." and 324 decimals, or its largest value, 309 digits.
  char text[400];
  int size = std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
  return std::string(text, static_cast<size_t>(size > 0 && size < static_cast<int>(sizeof text) ? size : 0));
}

inline std::string ScientificText(const std::string& digits, int exponent) {
  std::string text = digits.substr(0, 1);
  if (digits.size() > 1) {
    // Appended piecewise: GCC 12 misreads `"." + std::string` as overlapping buffers (-Wrestrict).
    text += '.';
    text.append(digits, 1);
  }
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  return text + tail;
}

inline std::to_chars_result Copy(char* first, char* last, const std::string& text) {
  if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

enum class Style { Plain, Fixed, Scientific, General, Hex };

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value, Style style, int precision) {
  if (std::isnan(value)) return Copy(first, last, std::signbit(value) ? "-nan" : "nan");
  if (std::isinf(value)) return Copy(first, last, value < 0 ? "-inf" : "inf");
  std::string sign = std::signbit(value) ? "-" : "";
  if (style == Style::Hex || precision >= 0) {
    char conversion = style == Style::Fixed        ? 'f'
                      : style == Style::Scientific ? 'e'
                      : style == Style::Hex        ? 'a'
                                                   : 'g';
    const char format[] = {'%', '.', '*', conversion, 0};
    const char shortest[] = {'%', conversion, 0};
    int size = precision >= 0 ? std::snprintf(nullptr, 0, format, precision, static_cast<double>(value))
                              : std::snprintf(nullptr, 0, shortest, static_cast<double>(value));
    std::string text(static_cast<size_t>(size) + 1, '\0');
    if (precision >= 0)
      std::snprintf(text.data(), text.size(), format, precision, static_cast<double>(value));
    else
      std::snprintf(text.data(), text.size(), shortest, static_cast<double>(value));
    text.resize(static_cast<size_t>(size));
    if (style == Style::Hex) {  // to_chars writes hex without the 0x prefix
      size_t x = text.find("0x");
      if (x != std::string::npos) text.erase(x, 2);
    }
    return Copy(first, last, text);
  }
  std::string digits;
  int exponent = 0;
  ShortestDigits(std::fabs(value), digits, exponent);
  std::string fixed = sign + FixedText(std::fabs(value), digits, exponent);
  std::string scientific = sign + ScientificText(digits, exponent);
  switch (style) {
    case Style::Fixed:
      return Copy(first, last, fixed);
    case Style::Scientific:
      return Copy(first, last, scientific);
    case Style::General: {
      // %g's rule with its default precision of 6, which is what the standard's "as if by %g" comes to.
      bool useScientific = exponent < -4 || exponent >= 6;
      return Copy(first, last, useScientific ? scientific : fixed);
    }
    default:
      return Copy(first, last, fixed.size() <= scientific.size() ? fixed : scientific);
  }
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value, std::chars_format format) {
  const char* p = first;
  bool negative = p != last && *p == '-';
  if (negative) ++p;
  // Infinity and NaN in any case, as the standard allows; "nan(...)" keeps its payload text out of the value.
  if (StartsWithNoCase(p, last, "inf")) {
    p += StartsWithNoCase(p, last, "infinity") ? 8 : 3;
    value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return {p, std::errc()};
  }
  if (StartsWithNoCase(p, last, "nan")) {
    p += 3;
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (IsDigit(*q, true) || *q == '_' || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z'))) ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    value = negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
    return {p, std::errc()};
  }
  bool hex = format == std::chars_format::hex;
  const char* start = p;
  int count = 0;
  while (p != last && IsDigit(*p, hex)) ++p, ++count;
  if (p != last && *p == '.') {
    ++p;
    while (p != last && IsDigit(*p, hex)) ++p, ++count;
  }
  if (count == 0) return {first, std::errc::invalid_argument};
  bool allowExponent = hex || (static_cast<int>(format) & static_cast<int>(std::chars_format::scientific));
  bool needExponent = format == std::chars_format::scientific;
  char mark = hex ? 'p' : 'e';
  bool hasExponent = false;
  if (allowExponent && p != last && (*p | 0x20) == mark) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q, false)) {
      while (q != last && IsDigit(*q, false)) ++q;
      p = q;
      hasExponent = true;
    }
  }
  if (needExponent && !hasExponent) return {first, std::errc::invalid_argument};
  std::string text = std::string(negative ? "-" : "") + (hex ? "0x" : "") + std::string(start, p);
  if (hex && !hasExponent) text += "p0";
  errno = 0;
  T parsed = ReadBack<T>(text.c_str(), nullptr);
  if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) return {p, std::errc::result_out_of_range};
  value = parsed;
  return {p, std::errc()};
}

inline Style StyleOf(std::chars_format format) {
  switch (format) {
    case std::chars_format::fixed:
      return Style::Fixed;
    case std::chars_format::scientific:
      return Style::Scientific;
    case std::chars_format::hex:
      return Style::Hex;
    default:
      return Style::General;
  }
}

}  // namespace detail

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  return detail::ToChars(first, last, value, detail::Style::Plain, -1);
}
template <class T>
std::to_chars_result ToChars(char* first, char* last, T value, std::chars_format format, int precision = -1) {
  return detail::ToChars(first, last, value, detail::StyleOf(format), precision);
}
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value,
                                 std::chars_format format = std::chars_format::general) {
  return detail::FromChars(first, last, value, format);
}

}  // namespace engine::compat
