// Level and area numbers as the analytics services expect them: at least `digits` digits, zero-padded, with a
// minus sign before the padding (7 -> "007", -7 -> "-007", 1234 -> "1234" for three digits).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

namespace velmora {

inline std::string ZeroPadded(int32_t value, int digits) {
  std::string magnitude = std::to_string(std::llabs(static_cast<long long>(value)));  // INT32_MIN is safe
  if (static_cast<int>(magnitude.size()) < digits) magnitude.insert(0, digits - magnitude.size(), '0');
  return value < 0 ? "-" + magnitude : magnitude;
}

}  // namespace velmora
