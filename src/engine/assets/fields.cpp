#include "engine/assets/fields.h"

#include <cstdio>

namespace engine {

const FieldInfo* Fields::Find(std::string_view jsonKey) const {
  for (const FieldInfo& f : _fields)
    if (f.jsonKey == jsonKey) return &f;
  return nullptr;
}

const std::function<void(Component&)>* Fields::FindOperation(std::string_view name) const {
  for (const auto& [n, fn] : _operations)
    if (n == name) return &fn;
  return nullptr;
}

void ReadFloats(const Json& j, float* out, int minCount, int maxCount, FieldReader& r, const char* what) {
  auto fail = [&] { r.Fail(std::string("expected ") + what + ", got " + DescribeJson(j)); };
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount) return fail();
  for (size_t i = 0; i < j.size(); ++i) {
    if (!JsonToFloat(j[i], out[i])) return fail();
  }
}

void FieldTraits<Color>::Read(const Json& j, Color& v, FieldReader& r) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
               s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex) return r.Fail("expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\", got " + DescribeJson(j));
    uint32_t value = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    v = Color::Hex(value, s.size() == 9);
    return;
  }
  v.a = 1;
  ReadFloats(j, &v.r, 3, 4, r, "a colour like \"#RRGGBB\" or [r, g, b, a]");
}

Json FieldTraits<Color>::Write(const Color& v) {
  auto byte = [](float f) { return static_cast<unsigned>(f <= 0 ? 0 : f >= 1 ? 255 : f * 255.0f + 0.5f); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(v.r), byte(v.g), byte(v.b), byte(v.a));
  return std::string(buf);
}

}  // namespace engine
