// NumberText: how the debug tools read and show numbers. One fixed format whatever the machine's locale:
// an optional sign, ASCII digits, '.' as the decimal point; surrounding spaces are allowed, anything else
// refuses the whole text. Floats print as the shortest decimal that reads back to the same value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class NumberText {
 public:
  NumberText() = delete;

  /// A whole 32-bit number ("3", "-1", " +42 "); nothing for "three", "2.5", "" or a value out of range.
  static std::optional<int32_t> ParseInt(std::string_view text);
  /// A finite float ("2.5", "-0.75", "1e3"); nothing for letters, "", "inf", "nan" or a value out of range.
  static std::optional<float> ParseFloat(std::string_view text);
  static std::string Format(int32_t value);
  /// Plain decimal notation, never an exponent: 0.00001 rather than 1e-05.
  static std::string Format(float value);
};

}  // namespace velmora
