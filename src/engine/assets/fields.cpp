/*
 * Converts between JSON and the values of component fields. The readers check the JSON's kind and
 * range first and report a mismatch through FieldReader::Fail rather than throwing; the writers
 * produce the form that the matching reader accepts. Arrays recurse through callbacks, with the
 * reader's pointer tracking the element being read. Lookups of fields and operations are linear
 * and return the first match, or null.
 */
#include "engine/assets/fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/assets/json_text.h"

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

// --- Values ------------------------------------------------------------------------------------------------

void ReadBool(const Json& j, bool& v, FieldReader& r) {
  // On a mismatch v keeps its previous value, so a default in the component survives; the number
  // and text readers do the same.
  if (j.is_boolean())
    v = j.get<bool>();
  else
    r.Fail("expected true or false, got " + DescribeJson(j));
}

void WriteBool(bool v, Json& out) { out = v; }

namespace {

// Out-of-range values are refused rather than wrapped or turned into infinity, which would reach physics.
template <class V>
void ReadNumberAs(const Json& j, V& v, FieldReader& r) {
  if (!j.is_number()) return r.Fail("expected a number, got " + DescribeJson(j));
  if constexpr (std::is_integral_v<V>) {
    int64_t n = 0;
    // 3.0 is refused for an integer field even though its value is whole, because JSON holds it as
    // floating point.
    if (!j.is_number_integer()) return r.Fail("expected a whole number, got " + DescribeJson(j));
    // The limits are those of the field's own type: 0 to 255 for an unsigned char. The upper one
    // is capped at INT64_MAX because n is signed, so an unsigned 64-bit field cannot take values
    // in its upper half.
    if (!JsonToInteger(j, std::numeric_limits<V>::lowest(),
                       static_cast<int64_t>(std::min<uint64_t>(std::numeric_limits<V>::max(), INT64_MAX)), n))
      return r.Fail("expected a whole number that fits the field, got " + DescribeJson(j));
    v = static_cast<V>(n);
  } else {
    double d = j.get<double>();
    // 1e39 is finite as a double but above the largest float, about 3.4e38, so a float field
    // refuses it.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<V>::max()))
      return r.Fail("expected a number that fits the field, got " + DescribeJson(j));
    v = static_cast<V>(d);
  }
}

}  // namespace

// There is one overload per built-in type, so that fixed-width aliases resolve whichever type they
// stand for. The char types are read as numbers, not letters.
void ReadNumber(const Json& j, char& v, FieldReader& r) { ReadNumberAs(j, v, r); }
void ReadNumber(const Json& j, signed char& v, FieldReader& r) { ReadNumberAs(j, v, r); }
void ReadNumber(const Json& j, unsigned char& v, FieldReader& r) { ReadNumberAs(j, v, r); }
void ReadNumber(const Json& j, short& v, FieldReader& r) { ReadNumberAs(j, v, r); }
void ReadNumber(const Json& j, unsigned short& v, FieldReader& r) { ReadNumberAs(j, v, r); }
void ReadNumber(const Json& j, int& v, FieldReader& r) { ReadNumberAs(j, v, r); }
void ReadNumber(const Json& j, unsigned& v, FieldReader& r) { ReadNumberAs(j, v, r); }
void ReadNumber(const Json& j, long& v, FieldReader& r) { ReadNumberAs(j, v, r); }
void ReadNumber(const Json& j, unsigned long& v, FieldReader& r) { ReadNumberAs(j, v, r); }
void ReadNumber(const Json& j, long long& v, FieldReader& r) { ReadNumberAs(j, v, r); }
void ReadNumber(const Json& j, unsigned long long& v, FieldReader& r) { ReadNumberAs(j, v, r); }
void ReadNumber(const Json& j, float& v, FieldReader& r) { ReadNumberAs(j, v, r); }
void ReadNumber(const Json& j, double& v, FieldReader& r) { ReadNumberAs(j, v, r); }

void WriteNumber(int64_t v, Json& out) { out = v; }
void WriteNumber(uint64_t v, Json& out) { out = v; }
void WriteNumber(double v, Json& out) { out = v; }

void ReadText(const Json& j, std::string& v, FieldReader& r) {
  if (j.is_string())
    v = j.get<std::string>();
  else
    r.Fail("expected a text, got " + DescribeJson(j));
}

void WriteText(std::string_view v, Json& out) { out = std::string(v); }
void WriteNull(Json& out) { out = nullptr; }

// `out` must have room for maxCount floats; the size is checked before anything is written. If a
// later element is bad, the earlier ones have already been stored.
void ReadFloats(const Json& j, float* out, int minCount, int maxCount, FieldReader& r, const char* what) {
  auto fail = [&] { r.Fail(std::string("expected ") + what + ", got " + DescribeJson(j)); };
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount)
    return fail();
  for (size_t i = 0; i < j.size(); ++i) {
    if (!JsonToFloat(j[i], out[i])) return fail();
  }
}

void WriteFloats(const float* v, int count, Json& out) {
  out = Json::array();
  for (int i = 0; i < count; ++i) out.push_back(v[i]);
}

void FieldTraits<Color>::Read(const Json& j, Color& v, FieldReader& r) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    // The digits are checked before std::stoul, which would otherwise throw on text without digits
    // or stop early at a bad one. At most eight digits reach it, which fit 32 bits.
    bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
               s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex) return r.Fail("expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\", got " + DescribeJson(j));
    uint32_t value = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    v = Color::Hex(value, s.size() == 9);
    return;
  }
  // Set first because an array of three leaves alpha untouched. The call below fills r, g, b and a
  // through a pointer to r, so these must stay adjacent floats in that order.
  v.a = 1;
  ReadFloats(j, &v.r, 3, 4, r, "a colour like \"#RRGGBB\" or [r, g, b, a]");
}

void FieldTraits<Color>::Write(const Color& v, Json& out) {
  // Clamps to 0 to 1 and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, written as 80.
  // Values outside the range, such as 1.5, are therefore not kept by a write and a read.
  auto byte = [](float f) { return static_cast<unsigned>(f <= 0 ? 0 : f >= 1 ? 255 : f * 255.0f + 0.5f); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(v.r), byte(v.g), byte(v.b), byte(v.a));
  out = std::string(buf);
}

bool ReadEnum(const Json& j, std::span<const EnumEntry> names, int64_t lowest, int64_t highest,
              int64_t& value, FieldReader& r) {
  // A whole number needs only to lie between lowest and highest; it may have no name in the list.
  if (j.is_number_integer()) {
    if (!JsonToInteger(j, lowest, highest, value)) {
      r.Fail("expected a value of the enum, got " + DescribeJson(j));
      return false;
    }
    return true;
  }
  if (j.is_string()) {
    for (const EnumEntry& n : names)
      if (j.get_ref<const std::string&>() == n.name) {
        value = n.value;
        return true;
      }
  }
  // Reached by unknown names and by any other kind of JSON; the message lists the accepted names.
  // Names match exactly, case included.
  std::string list;
  for (const EnumEntry& n : names) list += (list.empty() ? "" : ", ") + std::string(n.name);
  r.Fail("expected one of " + list + ", got " + DescribeJson(j));
  return false;
}

// Null means no reference and is no error. "@Door/Lock" is recorded as "Door/Lock" with the given
// index, so that the caller can tell the elements of an array apart.
void ReadReference(const Json& j, int index, FieldReader& r) {
  if (j.is_null()) return;
  if (!j.is_string() || j.get_ref<const std::string&>().rfind('@', 0) != 0)
    return r.Fail("expected a reference like \"@Path/To/Object\", got " + DescribeJson(j));
  r.AddReference(std::string_view(j.get_ref<const std::string&>()).substr(1), index);
}

AssetValue ReadAssetPath(const Json& j, std::string& path, FieldReader& r) {
  // Null leaves path as it was, so the caller must go by the returned kind and not by the text.
  if (j.is_null()) return AssetValue::None;
  if (!j.is_string()) {
    r.Fail("expected an asset path, got " + DescribeJson(j));
    return AssetValue::Invalid;
  }
  path = j.get<std::string>();
  return AssetValue::Path;
}

void ReadArray(const Json& j, FieldReader& r, const std::function<void(size_t count)>& resize,
               const std::function<void(const Json& element, size_t index)>& readElement) {
  if (!j.is_array()) return r.Fail("expected an array, got " + DescribeJson(j));
  // Resized before the loop so that readElement can store by index. An array that fails partway
  // has its new size already.
  resize(j.size());
  std::string base = r.pointer;
  for (size_t i = 0; i < j.size() && !r.Failed(); ++i) {
    // Built from base each time, so indices do not pile up: element 2 of "/points" is "/points/2",
    // and nested arrays extend that.
    r.pointer = base + "/" + std::to_string(i);
    readElement(j[i], i);
  }
  // After a failure the pointer stays on the element that failed, and the loop has stopped there.
  if (!r.Failed()) r.pointer = base;
}

void WriteArray(size_t count, const std::function<void(size_t index, Json& out)>& writeElement, Json& out) {
  // Set up front so that a count of 0 writes [] and not null.
  out = Json::array();
  for (size_t i = 0; i < count; ++i) {
    Json element;
    writeElement(i, element);
    out.push_back(std::move(element));
  }
}

}  // namespace engine
