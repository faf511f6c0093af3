// JsonRecord: JSON text for plain records (saved game state, settings), as opposed to authored templates.
// A record type lists its serialised fields once, in a member template, in the order they are written:
//
//   struct Score {
//     int best = 0;
//     std::vector<std::string> names;
//     template <class F> void DescribeRecord(F& f) { f("best", best); f("names", names); }
//   };
//
// A record may also have `void OnBeforeSave()`, run just before its fields are written, and `void
// OnAfterLoad()`, run just after they are read; records nested in fields get theirs too. Field types: bool,
// integers, float, double, std::string, std::vector of these, and records. The text is compact, members in
// field order.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
class RecordWriter;
class RecordReader;
}  // namespace detail

template <class T>
concept JsonRecordType = requires(T& record, detail::RecordWriter& writer, detail::RecordReader& reader) {
  record.DescribeRecord(writer);
  record.DescribeRecord(reader);
};

class JsonRecord {
 public:
  /// The record as compact JSON text. Runs the before-save hooks first, so the record may change. Never
  /// throws: text that is not valid UTF-8 is written with U+FFFD in place of the bad bytes, so one bad text
  /// cannot keep the rest of a record from being saved.
  template <JsonRecordType T>
  static std::string Write(T& record);

  /// Reads a T made by its constructor, with the members present in `text` filled in and the after-load hooks
  /// run. Members the record does not list are ignored. Gives no record for an empty (or all-blank) text,
  /// with `error` left empty; gives no record and sets `error` when the text is not JSON or a value has the
  /// wrong type, naming the JSON path ("/intValues/values/2: expected a whole number, got "x"").
  template <JsonRecordType T>
  static std::optional<T> Read(std::string_view text, std::string& error);
};

// --- Implementation ----------------------------------------------------------------------------------------

namespace detail {

template <class V>
struct IsVector : std::false_type {};
template <class V>
struct IsVector<std::vector<V>> : std::true_type {};

std::string DescribeJsonValue(const nlohmann::json& value);  // a short rendering for messages

class RecordWriter {
 public:
  explicit RecordWriter(nlohmann::ordered_json& object) : _object(object) {}

  template <class V>
  void operator()(const char* name, V& value) {
    _object[name] = ToJson(value);
  }

  template <class V>
  static nlohmann::ordered_json ToJson(V& value) {
    if constexpr (JsonRecordType<V>) {
      if constexpr (requires { value.OnBeforeSave(); }) value.OnBeforeSave();
      nlohmann::ordered_json object = nlohmann::ordered_json::object();
      RecordWriter writer(object);
      value.DescribeRecord(writer);
      return object;
    } else if constexpr (IsVector<V>::value) {
      nlohmann::ordered_json array = nlohmann::ordered_json::array();
      if constexpr (std::is_same_v<V, std::vector<bool>>) {
        for (bool e : value) array.push_back(e);
      } else {
        for (auto& e : value) array.push_back(ToJson(e));
      }
      return array;
    } else {
      static_assert(std::is_arithmetic_v<V> || std::is_same_v<V, std::string>,
                    "unsupported record field type");
      return value;
    }
  }

 private:
  nlohmann::ordered_json& _object;
};

class RecordReader {
 public:
  RecordReader(const nlohmann::json& object, std::string& error, std::string pointer)
      : _object(object), _error(error), _pointer(std::move(pointer)) {}

  template <class V>
  void operator()(const char* name, V& value) {
    if (!_error.empty()) return;
    auto it = _object.find(name);
    if (it == _object.end()) return;
    FromJson(*it, value, _pointer + "/" + name, _error);
  }

  /// Fills `value` from `j`; on a mismatch sets `error` (when still empty) and stops.
  template <class V>
  static void FromJson(const nlohmann::json& j, V& value, const std::string& pointer, std::string& error) {
    auto fail = [&](const char* expected) {
      if (error.empty())
        error = (pointer.empty() ? "" : pointer + ": ") + "expected " + expected + ", got " +
                DescribeJsonValue(j);
    };
    if constexpr (JsonRecordType<V>) {
      if (!j.is_object()) return fail("an object");
      RecordReader reader(j, error, pointer);
      value.DescribeRecord(reader);
      if (!error.empty()) return;
      if constexpr (requires { value.OnAfterLoad(); }) value.OnAfterLoad();
    } else if constexpr (IsVector<V>::value) {
      if (!j.is_array()) return fail("an array");
      V out;
      out.reserve(j.size());
      for (size_t i = 0; i < j.size() && error.empty(); ++i) {
        typename V::value_type element{};
        FromJson(j[i], element, pointer + "/" + std::to_string(i), error);
        out.push_back(std::move(element));
      }
      if (error.empty()) value = std::move(out);
    } else if constexpr (std::is_same_v<V, bool>) {
      if (!j.is_boolean()) return fail("true or false");
      value = j.get<bool>();
    } else if constexpr (std::is_integral_v<V>) {
      // Another writer may have stored a whole number as 3.0; that is still the number 3.
      bool whole = j.is_number_integer() || (j.is_number_float() && std::isfinite(j.get<double>()) &&
                                             j.get<double>() == std::trunc(j.get<double>()));
      if (!whole) return fail("a whole number");
      if (j.is_number_float()) {
        double d = j.get<double>();
        if (d < static_cast<double>(std::numeric_limits<V>::lowest()) ||
            d >= static_cast<double>(std::numeric_limits<V>::max()) + 1.0)
          return fail("a whole number that fits its field");
        value = static_cast<V>(d);
        return;
      }
      // Compare in the JSON's own representation so that a huge number cannot wrap into range.
      bool inRange = j.is_number_unsigned()
                         ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<V>::max())
                         : std::in_range<V>(j.get<int64_t>());
      if (!inRange) return fail("a whole number that fits its field");
      value = j.is_number_unsigned() ? static_cast<V>(j.get<uint64_t>()) : static_cast<V>(j.get<int64_t>());
    } else if constexpr (std::is_floating_point_v<V>) {
      // JSON has no NaN or infinity; the writer stores them as null, so null reads back as NaN.
      if (j.is_null()) {
        value = std::numeric_limits<V>::quiet_NaN();
        return;
      }
      if (!j.is_number()) return fail("a number");
      double d = j.get<double>();
      if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<V>::max()))
        return fail("a number that fits its field");
      value = static_cast<V>(d);
    } else {
      static_assert(std::is_same_v<V, std::string>, "unsupported record field type");
      if (!j.is_string()) return fail("a text");
      value = j.get<std::string>();
    }
  }

 private:
  const nlohmann::json& _object;
  std::string& _error;
  std::string _pointer;
};

/// engine::ParseJson, the one reader of JSON text, kept out of this header so that records do not include
/// it.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error);
bool IsBlank(std::string_view text);

}  // namespace detail

template <JsonRecordType T>
std::string JsonRecord::Write(T& record) {
  return detail::RecordWriter::ToJson(record).dump(-1, ' ', false,
                                                   nlohmann::ordered_json::error_handler_t::replace);
}

template <JsonRecordType T>
std::optional<T> JsonRecord::Read(std::string_view text, std::string& error) {
  error.clear();
  if (detail::IsBlank(text)) return std::nullopt;
  nlohmann::json parsed;
  if (!detail::ParseJsonText(text, parsed, error)) return std::nullopt;
  std::optional<T> record{std::in_place};
  detail::RecordReader::FromJson(parsed, *record, "", error);
  if (!error.empty()) return std::nullopt;
  return record;
}

}  // namespace engine
