#include "ui/number_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace velmora {

namespace {

std::string_view Trim(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

/// from_chars takes a '-' but not a '+'; people type both.
std::string_view DropPlus(std::string_view text) {
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

template <class T, class... Format>
std::optional<T> ParseWhole(std::string_view text, Format... format) {
  text = DropPlus(Trim(text));
  if (text.empty()) return std::nullopt;
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, format...);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int32_t> NumberText::ParseInt(std::string_view text) { return ParseWhole<int32_t>(text); }

std::optional<float> NumberText::ParseFloat(std::string_view text) {
  // Fixed and scientific only: "inf" and "nan" are not positions anybody means to type.
  auto value = ParseWhole<float>(text, std::chars_format::general);
  if (value && !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::string NumberText::Format(int32_t value) {
  std::array<char, 16> buffer{};
  auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), ptr);
}

std::string NumberText::Format(float value) {
  // The widest fixed float (the largest finite value, or the smallest denormal) fits in well under 64.
  std::array<char, 64> buffer{};
  auto [ptr, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buffer.data(), ptr);
}

}  // namespace velmora
